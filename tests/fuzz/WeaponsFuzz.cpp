/*
 * Parses the input in memory as weapons.json, loads the weapon table against a procedural clip
 * library and checks what was accepted. Clips() supplies the same library to the loader and to
 * CheckWeapon, so both judge sound names by one set. The table must hold the full inventory in
 * order before its weapons can be relied on by index.
 */
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/audio/ClipLibrary.h"
#include "player/WeaponTable.h"

#include <cmath>
#include <string_view>

namespace {

// Built on the first call and kept for the process, so later inputs do not pay for making the
// clips again.
const engine::ClipLibrary& Clips() {
  static const engine::ClipLibrary clips = engine::ClipLibrary::MakeProcedural();
  return clips;
}

// The promises a held weapon relies on: a magazine it can reload, and sounds that exist.
void CheckWeapon(const WeaponData& w) {
  FuzzCheck(std::isfinite(w.fireRate) && w.fireRate > 0, "a fire rate that never fires");
  FuzzCheck(w.projectileCount >= 1, "a shot of no pellets");
  const bool fires = !w.unarmed && w.weaponClass != WeaponClass::Unarmed;
  // Unarmed weapons and those that do not reload may have any magazine values. For the rest, a
  // magazine of 8 allows reload amounts from 1 to 8.
  if (fires && w.doReload)
    FuzzCheck(w.bulletsPerClip >= 1 && w.bulletsToReload >= 1 && w.bulletsToReload <= w.bulletsPerClip,
              "a magazine that cannot be reloaded");
  for (const std::string* sound : {&w.fireSnd, &w.reloadSnd, &w.reloadLastSnd, &w.noammoSnd, &w.readySnd, &w.pullSnd})
    FuzzCheck(sound->empty() || Clips().Contains(*sound), "a sound that names no clip");
}

} // namespace

// The input is weapons.json, read as the game reads it.
int FuzzWeapons(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = LoadWeaponTable(engine::data::Document::Parse(text, "weapons.json"), Clips());
  CheckNamed(table.problems, "weapons.json");
  FuzzCheck(table.value.has_value() == table.problems.empty(), "a table with problems, or none without");
  if (!table) return 0;
  FuzzCheck(table->weapons.size() == WeaponTable::kInventoryWeapons, "not every inventory weapon");
  for (size_t n = 0; n < table->weapons.size(); ++n) {
    // Weapon numbers start at 0 here, so each one equals its index.
    FuzzCheck(table->weapons[n].weaponNumber == static_cast<int>(n), "a weapon out of its place");
    CheckWeapon(table->weapons[n]);
  }
  return 0;
}
