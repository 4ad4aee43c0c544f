/*
 * Parses the input as the enemy table and checks each kind the loader lets through. Loading and
 * checking share one clip library, so a sound name is judged against the same set both times. A
 * table must exist exactly when no problem was reported; without one the run stops. With one, each
 * kind must be found by its name and number before its AI, damage, attack, drop and sound values
 * are checked.
 */
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "enemies/EnemyTable.h"
#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

using enemies::EnemyKind;

// The library is built on the first call and kept, so the cost is paid once and not for every
// input.
const engine::ClipLibrary& Clips() {
  static const engine::ClipLibrary clips = engine::ClipLibrary::MakeProcedural();
  return clips;
}

bool Finite(std::initializer_list<float> values) {
  return std::ranges::all_of(values, [](float v) { return std::isfinite(v); });
}

// What an enemy's components take unchecked: a burst that fires, step and shot times that pass,
// ranges in the order perception reads them, a drop the spawner can make, sounds that exist.
void CheckKind(const EnemyKind& k) {
  const auto& ai = k.ai;
  FuzzCheck(Finite({ai.runSpeed, ai.walkSpeed, ai.shootRange, ai.attackRange, ai.listenRange, ai.eyeHeight,
                    ai.shootAngle, ai.delayShootTime, ai.shotDuration, ai.pickNextDestDist, ai.tauntDelay}),
            "a non-finite AI value");
  // An enemy must be able to notice a target at any distance from which it may shoot: a shoot
  // range of 20 with an attack range of 15 fails.
  FuzzCheck(ai.shootRange <= ai.attackRange, "a shoot range beyond the attack range");
  FuzzCheck(ai.walkStepTime >= 0.05f && ai.runStepTime >= 0.05f, "a footstep every frame");
  FuzzCheck(ai.pickNextDestDist > 0 && ai.firstWaypoint >= 1, "a waypoint it can never reach");
  FuzzCheck(k.damage.hitPoints >= 1 && std::isfinite(k.damage.hitPoints), "an enemy without hit points");
  const auto& attack = k.attack;
  FuzzCheck(attack.burstShots >= 1 && attack.randomShots >= 1, "a burst of no shots");
  FuzzCheck(attack.fireRate > 0 && Finite({attack.fireRate, attack.damage, attack.force, attack.inaccuracy}),
            "a weapon that never fires");
  for (const std::string& item : k.drops)
    FuzzCheck(std::ranges::find(enemies::kDropItems, item) != std::end(enemies::kDropItems), "a drop of no item");
  // A single sound may be left empty, meaning none. The lists below get no such exception: each
  // entry in them must name a clip.
  for (const std::string* clip : {&k.sounds.fire, &k.sounds.die, &k.sounds.headShot})
    FuzzCheck(clip->empty() || Clips().Contains(*clip), "a sound that names no clip");
  for (const auto* clips : {&k.sounds.footSteps, &k.sounds.alerts, &k.sounds.taunts})
    for (const std::string& clip : *clips) FuzzCheck(Clips().Contains(clip), "a sound that names no clip");
}

} // namespace

// The input is enemies.json, read as the game reads it.
int FuzzEnemyTable(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string name(enemies::EnemyTable::kFileName);
  const auto table = enemies::LoadEnemyTable(engine::data::Document::Parse(text, name), Clips());
  CheckNamed(table.problems, name);
  FuzzCheck(table.value.has_value() == table.problems.empty(), "a table with problems, or none without");
  if (!table) return 0;
  for (const EnemyKind& k : table->kinds) {
    // If two kinds shared a name, the lookup could return only one of them, and the address
    // comparison would fail for the other.
    FuzzCheck(table->Find(k.kind) == &k, "two kinds of one name");
    // A negative id marks a kind without a number. Several kinds may have one, so they are left
    // out of the uniqueness check, and looking up -1 must find none of them.
    FuzzCheck(k.id < 0 || table->FindId(k.id) == &k, "two kinds of one number");
    CheckKind(k);
  }
  FuzzCheck(table->FindId(-1) == nullptr, "a kind found by no number");
  return 0;
}
