/*
 * Turns the enemy document into a table of kinds, checking values as it reads them. Each kind
 * starts from the defaults or from a copy of an earlier kind, and the Read helpers then overwrite
 * just the fields its record names. Problems are reported on the record and reading goes on, so
 * one load can report several. The checks that span fields or kinds come after the fields are
 * read, when inherited and own values are already merged.
 */
#include "enemies/EnemyTable.h"

#include "platform/data/Assets.h"

#include <algorithm>

namespace enemies {

namespace {

using engine::data::Range;
using engine::data::Record;

constexpr std::pair<std::string_view, EnemySide> kSideNames[] = {{"enemy", EnemySide::Enemy},
                                                                 {"friend", EnemySide::Friend}};
constexpr std::pair<std::string_view, EnemyWeapon> kWeaponNames[] = {
    {"rifle", EnemyWeapon::Rifle}, {"pistol", EnemyWeapon::Pistol}, {"none", EnemyWeapon::None}};

void ReadAi(Record r, AiTuning& a) {
  // A kind without this block keeps what it already holds, either the defaults or the values
  // copied from its base. The damage, attack and sound readers do the same.
  if (!r) return;
  r.Optional("randomSpawnChance", a.randomSpawnChance, Range{0, 1});
  r.Optional("runSpeed", a.runSpeed, Range{0, 20});
  r.Optional("walkSpeed", a.walkSpeed, Range{0, 20});
  r.Optional("idleYaw", a.idleYaw, Range{-180, 180});
  r.Optional("movingYaw", a.movingYaw, Range{-180, 180});
  r.Optional("factionNum", a.factionNum, Range{0, 9});
  r.Optional("ignoreFriendlyFire", a.ignoreFriendlyFire);
  r.Optional("huntPlayer", a.huntPlayer);
  r.Optional("patrolOnce", a.patrolOnce);
  r.Optional("walkOnPatrol", a.walkOnPatrol);
  // Waypoints count from one, so zero is out of range.
  r.Optional("firstWaypoint", a.firstWaypoint, Range{1, 1000});
  r.Optional("standWatch", a.standWatch);
  r.Optional("followPlayer", a.followPlayer);
  r.Optional("followOnUse", a.followOnUse);
  r.Optional("pickNextDestDist", a.pickNextDestDist, Range{0.1, 50});
  r.Optional("vocalVol", a.vocalVol, Range{0, 1});
  r.Optional("jokeActivate", a.jokeActivate, Range{0, 1000});
  r.Optional("tauntDelay", a.tauntDelay, Range{0, 600});
  r.Optional("tauntChance", a.tauntChance, Range{0, 1});
  r.Optional("tauntVol", a.tauntVol, Range{0, 1});
  r.Optional("cancelAttackTaunt", a.cancelAttackTaunt);
  r.Optional("alertVol", a.alertVol, Range{0, 1});
  r.Optional("walkStepTime", a.walkStepTime, Range{0.05, 10});
  r.Optional("runStepTime", a.runStepTime, Range{0.05, 10});
  r.Optional("shootRange", a.shootRange, Range{0, 10000});
  r.Optional("attackRange", a.attackRange, Range{0, 10000});
  r.Optional("listenRange", a.listenRange, Range{0, 10000});
  r.Optional("sneakRangeMod", a.sneakRangeMod, Range{0, 1});
  r.Optional("shotDuration", a.shotDuration, Range{0, 30});
  r.Optional("shootAngle", a.shootAngle, Range{0, 180});
  r.Optional("delayShootTime", a.delayShootTime, Range{0, 30});
  r.Optional("eyeHeight", a.eyeHeight, Range{0, 5});
}

void ReadDamage(Record r, DamageTuning& d) {
  if (!r) return;
  r.Optional("hitPoints", d.hitPoints, Range{1, 100000});
  r.Optional("notParent", d.notParent);
  r.Optional("removeBody", d.removeBody);
  r.Optional("bodyStayTime", d.bodyStayTime, Range{0, 3600});
  // The lower bound is -1 so that a kind can write out the default, for instance to undo a time
  // taken from its base.
  r.Optional("gunStayTime", d.gunStayTime, Range{-1, 3600});
  r.Optional("sloMoDeathChance", d.sloMoDeathChance, Range{0, 1});
  r.Optional("sloMoBackstab", d.sloMoBackstab);
  r.Optional("sloMoDeathTime", d.sloMoDeathTime, Range{0, 30});
  r.Optional("sloMoBackstabTime", d.sloMoBackstabTime, Range{0, 30});
}

void ReadAttack(Record r, AttackTuning& a) {
  if (!r) return;
  r.Optional("inaccuracy", a.inaccuracy, Range{0, 100});
  // The interval stays above zero because NPCAttack paces its bursts and the length of its muzzle
  // flash by it.
  r.Optional("fireRate", a.fireRate, Range{0.01, 30});
  // A burst is its first shot plus an extra drawn from 0..randomShots-1: both at least 1.
  r.Optional("burstShots", a.burstShots, Range{1, 100});
  r.Optional("randomShots", a.randomShots, Range{1, 100});
  r.Optional("force", a.force, Range{0, 100000});
  r.Optional("damage", a.damage, Range{0, 100000});
  r.Optional("isMeleeAttack", a.isMeleeAttack);
  // This is the lower end of a random pitch whose upper end is fixed at 1, so a larger value would
  // turn that range around.
  r.Optional("fireFxRandPitch", a.fireFxRandPitch, Range{0.1, 1});
}

// An empty name means that no sound is set and passes; any other name must exist in the clip
// library.
void CheckClip(Record r, std::string_view field, const std::string& name, const engine::ClipLibrary& clips) {
  if (!name.empty() && !clips.Contains(name)) r.Problem(field, "no sound named \"" + name + "\"");
}

void ReadSounds(Record r, EnemySounds& s, const engine::ClipLibrary& clips) {
  if (!r) return;
  r.Optional("fire", s.fire);
  r.Optional("footSteps", s.footSteps);
  r.Optional("alerts", s.alerts);
  r.Optional("taunts", s.taunts);
  r.Optional("die", s.die);
  r.Optional("headShot", s.headShot);
  // The check looks at the merged sounds, so a name inherited from the base is tested again
  // whenever this kind has a sounds block of its own.
  for (const auto& [field, name] :
       {std::pair<std::string_view, const std::string*>{"fire", &s.fire}, {"die", &s.die}, {"headShot", &s.headShot}})
    CheckClip(r, field, *name, clips);
  for (const auto& [field, list] :
       {std::pair<std::string_view, const std::vector<std::string>*>{"footSteps", &s.footSteps},
        {"alerts", &s.alerts},
        {"taunts", &s.taunts}})
    for (const std::string& name : *list) CheckClip(r, field, name, clips);
}

void ReadDrops(Record r, EnemyKind& k) {
  // Without a drops field the inherited list stands; it was checked when the earlier kind was
  // read.
  if (!r.Optional("drops", k.drops)) return;
  for (const std::string& item : k.drops)
    if (std::ranges::find(kDropItems, item) == std::end(kDropItems))
      r.Problem("drops", "\"" + item + "\" is not an item (InjectionPickup, DrinkPickup, NoDrop)");
}

void ReadKind(Record r, EnemyKind& k, const engine::ClipLibrary& clips) {
  r.Optional("id", k.id, Range{-1, 99});
  r.Optional("side", k.side, kSideNames);
  r.Optional("desert", k.desert);
  r.Optional("weapon", k.weapon, kWeaponNames);
  ReadAi(r.OptionalObject("ai"), k.ai);
  ReadDamage(r.OptionalObject("damage"), k.damage);
  ReadAttack(r.OptionalObject("attack"), k.attack);
  ReadDrops(r, k);
  ReadSounds(r.OptionalObject("sounds"), k.sounds, clips);
  // This runs after ReadAi so that it sees the merged values. A kind that sets only shootRange to
  // 40 over the default attackRange of 30 is reported, although each number is within its own
  // limits.
  if (k.ai.shootRange > k.ai.attackRange)
    r.Problem("ai", "shootRange " + std::to_string(k.ai.shootRange) + " is beyond attackRange " +
                        std::to_string(k.ai.attackRange) + " (it would never fire at what it sees)");
}

} // namespace

// The pointer leads into the kinds vector, so adding a kind can leave it dangling. LoadEnemyTable
// copies the base out before it appends.
const EnemyKind* EnemyTable::Find(std::string_view kind) const {
  for (const EnemyKind& k : kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

const EnemyKind* EnemyTable::FindId(int id) const {
  // The test for id >= 0 keeps a search for -1 from matching the first kind that has no number.
  for (const EnemyKind& k : kinds)
    if (id >= 0 && k.id == id) return &k;
  return nullptr;
}

engine::data::Result<EnemyTable> LoadEnemyTable(engine::data::Document doc, const engine::ClipLibrary& clips) {
  Record root = doc.Root();
  EnemyTable table;
  root.List("kinds", "kind", [&](Record r, const std::string& name) {
    EnemyKind k;
    std::string base;
    if (r.Optional("base", base)) {
      // The table holds just the kinds read so far, so a base must stand earlier in the file and a
      // kind cannot build on itself. An unknown base is reported and the kind is read on from the
      // defaults.
      if (const EnemyKind* from = table.Find(base))
        k = *from;
      else
        r.Problem("base", "no earlier kind named \"" + base + "\"");
    }
    // Name and number are set after the copy, which would otherwise overwrite them with those of
    // the base.
    k.kind = name;
    // If a base with id 0 passed its number on, the derived kind would fail the duplicate check
    // below without ever naming an id.
    k.id = -1; // a kind number is never inherited
    ReadKind(r, k, clips);
    // The kind is not in the table yet, so it cannot collide with itself.
    if (k.id >= 0 && table.FindId(k.id)) r.Problem("id", std::to_string(k.id) + " is taken by an earlier kind");
    table.kinds.push_back(std::move(k));
  });
  return doc.Finish(std::move(table));
}

engine::data::Result<EnemyTable> LoadEnemyTable(const engine::ClipLibrary& clips) {
  return LoadEnemyTable(engine::OpenAsset(EnemyTable::kFileName), clips);
}

} // namespace enemies
