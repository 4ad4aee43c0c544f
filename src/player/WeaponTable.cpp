/*
 * Builds the weapon table from a JSON document in two layers: defaults for each weapon class, then
 * the weapons, each starting from a copy of its class's defaults and overriding them field by
 * field. The classes therefore have to be read before the weapons. Rules that tie several fields
 * together are checked on the merged result, since either layer may supply a value. A problem is
 * noted on its record and reading goes on, so one load can report many mistakes before the
 * document is finished into the result.
 */
#include "player/WeaponTable.h"

#include "platform/data/Assets.h"
#include <map>

namespace {

using engine::data::Range;
using engine::data::Record;

// These names serve twice: as the keys under "classes" and as the values of a weapon's "class". A
// new class needs an entry here and in the message in LoadWeaponTable, which spells the names out.
constexpr std::pair<std::string_view, WeaponClass> kClassNames[] = {
    {"unarmed", WeaponClass::Unarmed}, {"pistol", WeaponClass::Pistol},   {"rifle", WeaponClass::Rifle},
    {"smg", WeaponClass::Smg},         {"shotgun", WeaponClass::Shotgun}, {"sniper", WeaponClass::Sniper},
    {"mg", WeaponClass::MachineGun},   {"minigun", WeaponClass::Minigun}, {"launcher", WeaponClass::Launcher},
    {"grenade", WeaponClass::Grenade}};

constexpr const char* kFileName = "weapons.json";

// Without a "model" object the values already in `m` stay, so a weapon that omits it keeps its
// class's model.
void ReadModel(Record r, WeaponModel& m) {
  if (!r) return;
  r.Optional("shape", m.shape);
  r.Optional("length", m.length, Range{0, 3});
  r.Optional("colour", m.colour);
  r.Optional("scope", m.scope);
  r.Optional("drum", m.drum);
  r.Optional("barrels", m.barrels, Range{1, 12});
}

// As with the model, a missing object leaves the class's pose in place, and a partial one replaces
// just the fields it names.
void ReadPose(Record r, WeaponPose& p) {
  if (!r) return;
  r.Optional("hip", p.hip);
  r.Optional("sprint", p.sprint);
  r.Optional("sightDistance", p.sightDistance, Range{0.02, 1});
}

// Every editor field, optional: a class gives defaults, a weapon overrides them.
void ReadFields(Record r, WeaponData& w) {
  // The same fields are read for a class and for a weapon, so a field added here can be set in
  // both. The ranges are broad limits on single values; those that depend on another field are
  // left to CheckRules.
  r.Optional("unarmed", w.unarmed);
  r.Optional("prefId", w.prefId);
  r.Optional("price", w.price, Range{0, 1e7});
  r.Optional("ammo", w.ammo, Range{0, 9999});
  // Zero is allowed here because a weapon without a magazine has no use for these two; CheckRules
  // asks for at least 1 once the weapon fires and reloads.
  r.Optional("bulletsPerClip", w.bulletsPerClip, Range{0, 999});
  r.Optional("bulletsToReload", w.bulletsToReload, Range{0, 999});
  r.Optional("maxAmmo", w.maxAmmo, Range{0, 9999});
  r.Optional("doReload", w.doReload);
  r.Optional("ammoFromGrenadeStore", w.ammoFromGrenadeStore);
  r.Optional("damage", w.damage, Range{0, 10000});
  r.Optional("force", w.force, Range{0, 100000});
  r.Optional("range", w.range, Range{0, 10000});
  r.Optional("projectileCount", w.projectileCount, Range{1, 32});
  r.Optional("projectile", w.projectile);
  // Zero passes this range, but CheckRules rejects it for launchers and grenades.
  r.Optional("projectileForce", w.projectileForce, Range{0, 1000});
  r.Optional("projRotUp", w.projRotUp);
  r.Optional("projRotSide", w.projRotSide);
  r.Optional("pullProjectileForce", w.pullProjectileForce);
  r.Optional("minimumProjForce", w.minimumProjForce, Range{0, 1000});
  r.Optional("fireRate", w.fireRate, Range{0.01, 10});
  r.Optional("readyTime", w.readyTime, Range{0, 10});
  r.Optional("reloadTime", w.reloadTime, Range{0, 10});
  r.Optional("reloadLastTime", w.reloadLastTime, Range{0, 10});
  r.Optional("semiAuto", w.semiAuto);
  r.Optional("fireModeSelectable", w.fireModeSelectable);
  r.Optional("burstFire", w.burstFire);
  r.Optional("burstAndAuto", w.burstAndAuto);
  // A count of 1 is accepted for weapons that do not fire bursts; CheckRules raises the minimum to
  // 2 for those that do.
  r.Optional("burstShots", w.burstShots, Range{1, 10});
  r.Optional("fireOnRelease", w.fireOnRelease);
  r.Optional("maxHoldTime", w.maxHoldTime, Range{0, 30});
  r.Optional("pullTime", w.pullTime, Range{0, 10});
  r.Optional("releaseTime", w.releaseTime, Range{0, 10});
  r.Optional("fuseTime", w.fuseTime, Range{0, 30});
  r.Optional("tpWeaponAnimType", w.tpWeaponAnimType, Range{0, 10});
  r.Optional("shotSpread", w.shotSpread, Range{0, 1});
  r.Optional("kickUp", w.kickUp);
  r.Optional("kickSide", w.kickSide);
  r.Optional("kickRoll", w.kickRoll);
  r.Optional("useViewClimb", w.useViewClimb);
  r.Optional("viewClimbUp", w.viewClimbUp);
  r.Optional("viewClimbSide", w.viewClimbSide);
  r.Optional("viewClimbRight", w.viewClimbRight);
  r.Optional("useRecoilIncrease", w.useRecoilIncrease);
  r.Optional("shotsBeforeRecoil", w.shotsBeforeRecoil, Range{0, 1000});
  r.Optional("viewKickIncrease", w.viewKickIncrease);
  r.Optional("aimDirRecoilIncrease", w.aimDirRecoilIncrease);
  r.Optional("canZoom", w.canZoom);
  r.Optional("zoomFOV", w.zoomFOV, Range{1, 120});
  r.Optional("zoomSensitivity", w.zoomSensitivity, Range{0.01, 10});
  r.Optional("showAimingCrosshair", w.showAimingCrosshair);
  r.Optional("showZoomedCrosshair", w.showZoomedCrosshair);
  r.Optional("weaponCrossHair", w.weaponCrossHair);
  r.Optional("scopeSprite", w.scopeSprite);
  r.Optional("pistolSprintAnim", w.pistolSprintAnim);
  r.Optional("camReload", w.camReload);
  r.Optional("muzzleFlashReduction", w.muzzleFlashReduction, Range{0, 100});
  r.Optional("useMuzzleSmoke", w.useMuzzleSmoke);
  r.Optional("useBarrelSmoke", w.useBarrelSmoke);
  r.Optional("barrelSmokeDuration", w.barrelSmokeDuration, Range{0, 30});
  r.Optional("useTracers", w.useTracers);
  r.Optional("tracerDist", w.tracerDist);
  r.Optional("spawnShell", w.spawnShell);
  r.Optional("shell", w.shell);
  r.Optional("shellScale", w.shellScale);
  r.Optional("shellForce", w.shellForce, Range{0, 100});
  r.Optional("fireSnd", w.fireSnd);
  r.Optional("fireVol", w.fireVol, Range{0, 1});
  r.Optional("reloadSnd", w.reloadSnd);
  r.Optional("reloadLastSnd", w.reloadLastSnd);
  r.Optional("noammoSnd", w.noammoSnd);
  r.Optional("readySnd", w.readySnd);
  r.Optional("pullSnd", w.pullSnd);
  r.Optional("fireableUnderwater", w.fireableUnderwater);
  r.Optional("silentShots", w.silentShots);
  r.Optional("offhandMeleeAttack", w.offhandMeleeAttack);
  r.Optional("meleeIfNoAmmo", w.meleeIfNoAmmo);
  r.Optional("offhandMeleeDamage", w.offhandMeleeDamage, Range{0, 10000});
  r.Optional("offhandMeleeRange", w.offhandMeleeRange, Range{0, 100});
  ReadModel(r.OptionalObject("model"), w.model);
  ReadPose(r.OptionalObject("pose"), w.pose);
}

// Either the flag or the class is enough to make a weapon unarmed, and such a weapon is excused
// from the magazine, crosshair and fire sound rules.
bool Fires(const WeaponData& w) { return !w.unarmed && w.weaponClass != WeaponClass::Unarmed; }

// The rules between fields, once a weapon's class defaults and overrides are merged.
void CheckRules(Record r, const WeaponData& w, const engine::ClipLibrary& clips) {
  const bool magazine = Fires(w) && w.doReload;
  if (magazine && w.bulletsPerClip < 1) r.Problem("bulletsPerClip", "must be at least 1 for a weapon that reloads");
  // With a clip of 8, a value of 1 loads round by round, 8 replaces the whole magazine, and 9 is
  // reported.
  if (magazine && (w.bulletsToReload < 1 || w.bulletsToReload > w.bulletsPerClip))
    r.Problem("bulletsToReload", "must lie in 1.." + std::to_string(w.bulletsPerClip) + " (the clip; all of it " +
                                     "reloads the whole magazine)");
  // Without a selectable mode, fireMode() returns Burst before it looks at semiAuto, so the two
  // flags together would contradict each other.
  if (w.burstFire && w.semiAuto && !w.fireModeSelectable)
    r.Problem("burstFire", "a semi-automatic weapon fires bursts only when its fire mode is selectable");
  if (w.burstAndAuto && !w.fireModeSelectable) r.Problem("burstAndAuto", "needs fireModeSelectable");
  if ((w.burstFire || w.burstAndAuto) && w.burstShots < 2) r.Problem("burstShots", "a burst is at least 2 shots");
  // Judged by class, not by whether a projectile is named, so leaving the name out of a launcher
  // is caught.
  const bool throws = w.weaponClass == WeaponClass::Launcher || w.weaponClass == WeaponClass::Grenade;
  if (throws && w.projectile.empty()) r.Problem("projectile", "missing (this class fires projectiles)");
  if (throws && w.projectileForce <= 0) r.Problem("projectileForce", "must be above 0 for a projectile");
  if (Fires(w) && w.weaponCrossHair.empty()) r.Problem("weaponCrossHair", "missing");
  if (Fires(w) && w.fireSnd.empty()) r.Problem("fireSnd", "missing");
  // Pairs each field name with a pointer into `w`, so a problem is reported against the right
  // field. A new sound field needs a row here to have its name checked.
  const std::pair<const char*, const std::string*> sounds[] = {
      {"fireSnd", &w.fireSnd},     {"reloadSnd", &w.reloadSnd}, {"reloadLastSnd", &w.reloadLastSnd},
      {"noammoSnd", &w.noammoSnd}, {"readySnd", &w.readySnd},   {"pullSnd", &w.pullSnd}};
  // An empty name means no sound and is skipped; the missing fire sound has its own rule above.
  for (const auto& [field, name] : sounds)
    if (!name->empty() && !clips.Contains(*name)) r.Problem(field, "no sound named \"" + *name + "\"");
}

// One weapon record: its class's defaults, then its own fields.
bool ReadWeapon(Record r, int number, const std::map<WeaponClass, WeaponData>& classes,
                const engine::ClipLibrary& clips, WeaponData& w) {
  // Returns true once the class could be read, even if other fields have problems. On false the
  // caller does not mark the number as seen.
  WeaponClass cls = WeaponClass::Unarmed;
  if (!r.Required("class", cls, kClassNames)) {
    r.Optional("name", w.name);
    ReadFields(r, w); // so its other fields are not reported as unknown
    return false;
  }
  // The copy replaces the whole of `w`, so it has to come before the class, the number and the
  // weapon's own fields, or it would wipe them. A class without defaults leaves `w` as it was
  // passed in.
  auto it = classes.find(cls);
  if (it != classes.end()) w = it->second;
  w.weaponClass = cls;
  w.weaponNumber = number;
  r.Required("name", w.name);
  ReadFields(r, w);
  // Checked after both layers are in: a clip size from the class may meet a reload count from the
  // weapon.
  CheckRules(r, w, clips);
  return true;
}

} // namespace

// The order settles overlapping flags: a selectable weapon with burstFire and semiAuto set is
// Selectable, and burst wins over semi when there is no selector.
FireMode WeaponData::fireMode() const {
  if (fireModeSelectable) return FireMode::Selectable;
  if (burstFire) return FireMode::Burst;
  return semiAuto ? FireMode::Semi : FireMode::Auto;
}

// Takes an open document, so a table can be loaded from a source other than the asset file. The
// clips are used to check that each named sound exists.
engine::data::Result<WeaponTable> LoadWeaponTable(engine::data::Document doc, const engine::ClipLibrary& clips) {
  Record root = doc.Root();
  std::map<WeaponClass, WeaponData> classes;
  if (Record c = root.Object("classes"))
    for (const std::string& name : c.Fields()) {
      // A placeholder until the name is found; `known` tells a real "unarmed" entry from a name
      // that matched nothing.
      WeaponClass cls = WeaponClass::Unarmed;
      bool known = false;
      for (const auto& [n, v] : kClassNames)
        if (n == name) {
          cls = v;
          known = true;
        }
      Record r = c.Object(name);
      if (!known) {
        c.Problem(name, "not a weapon class (unarmed, pistol, rifle, smg, shotgun, sniper, mg, minigun, launcher, "
                        "grenade)");
        continue;
      }
      // Creates the entry with WeaponData's own initial values on first use, and the fields in the
      // file are then laid over them.
      WeaponData& d = classes[cls];
      ReadFields(r, d);
    }
  WeaponTable table;
  // Sized up front so that a weapon's number is its index, whatever order the file lists them in.
  table.weapons.resize(WeaponTable::kInventoryWeapons);
  std::vector<bool> seen(WeaponTable::kInventoryWeapons, false);
  root.List("weapons", "number", [&](Record r, int number) {
    // Checked before the number is used as an index into either vector. The limits in the message
    // are written by hand and have to follow kInventoryWeapons.
    if (number < 0 || number >= WeaponTable::kInventoryWeapons) {
      r.Problem("number", std::to_string(number) + " is outside 0..18");
      ReadFields(r, table.grenade); // read, so nothing more is reported for it
      return;
    }
    // The second operand keeps a number marked as seen if a later record for it fails to read its
    // class.
    seen[number] = ReadWeapon(r, number, classes, clips, table.weapons[number]) || seen[number];
  });
  // Each gap gets its own report, so several missing weapons show up in a single load.
  for (int n = 0; n < WeaponTable::kInventoryWeapons; ++n)
    if (!seen[n]) root.Problem("weapons", "weapon " + std::to_string(n) + " is missing");
  if (Record g = root.Object("grenade")) {
    int number = 0;
    // A range with equal ends accepts exactly one number. The grenade is kept apart from the
    // inventory list, and the constant, not the value read, is passed on.
    g.Required("number", number, Range{WeaponTable::kGrenadeNumber, WeaponTable::kGrenadeNumber});
    ReadWeapon(g, WeaponTable::kGrenadeNumber, classes, clips, table.grenade);
  }
  // Comes last, after every section has been read and its problems noted; the table is moved out
  // and must not be used afterwards.
  return doc.Finish(std::move(table));
}

engine::data::Result<WeaponTable> LoadWeaponTable(const engine::ClipLibrary& clips) {
  return LoadWeaponTable(engine::OpenAsset(kFileName), clips);
}
