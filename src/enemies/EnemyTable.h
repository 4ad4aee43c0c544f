#pragma once
// The enemy table (assets/enemies.json): every kind of enemy and team-deathmatch fighter, its side,
// its look, the editor values of its three components, its drops and its sounds. A kind may start
// from another (`base`) and override what differs. The loader refuses a table with any bad entry,
// naming file, kind and field.

#include "enemies/EnemyTuning.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/data/Document.h"

#include <string>
#include <string_view>
#include <vector>

namespace enemies {

enum class EnemySide { Enemy, Friend };
enum class EnemyWeapon { Rifle, Pistol, None };

struct EnemySounds {
  std::string fire;                   // NPCAttack.firesnd
  std::vector<std::string> footSteps; // AI.footSteps
  std::vector<std::string> alerts;    // AI.alertSnds
  std::vector<std::string> taunts;    // AI.tauntSnds
  std::string die;                    // CharacterDamage.dieSound
  std::string headShot;               // the head's head-shot clip
};

struct EnemyKind {
  std::string kind; // the key: "pistol", "tdmFriend", ...
  int id = -1;      // the spawners' kind number (0 pistol, 1 shotgun, 2 bomber), -1 for none
  EnemySide side = EnemySide::Enemy;
  bool desert = true; // enemies: sand camouflage, else olive
  EnemyWeapon weapon = EnemyWeapon::Rifle;
  AiTuning ai;
  DamageTuning damage;
  AttackTuning attack;
  std::vector<std::string> drops; // item templates, one drawn at death
  EnemySounds sounds;
};

struct EnemyTable {
  static constexpr std::string_view kFileName = "enemies.json";
  std::vector<EnemyKind> kinds;
  const EnemyKind* Find(std::string_view kind) const;
  const EnemyKind* FindId(int id) const;
};

// The item templates a drop list may name ("NoDrop" is an empty object: it gives drops a rate).
inline constexpr std::string_view kDropItems[] = {"InjectionPickup", "DrinkPickup", "NoDrop"};

// Reads `doc` (enemies.json as shipped, or a test's text); sounds must name clips of `clips`.
engine::data::Result<EnemyTable> LoadEnemyTable(engine::data::Document doc, const engine::ClipLibrary& clips);
// The shipped table.
engine::data::Result<EnemyTable> LoadEnemyTable(const engine::ClipLibrary& clips);

} // namespace enemies
