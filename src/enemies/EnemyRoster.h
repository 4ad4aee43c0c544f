#pragma once
// EnemyRoster: the list of live enemies, on the scene object "NPC Manager". Every enemy adds itself
// before its first frame and is taken off when it dies. It chooses whom an idle enemy goes after
// (FindClosestTarget: the player for the hostile sides, else the nearest enemy of a hostile side),
// and it is where the level hears of deaths: the coins a kill pays, every enemy that counts as
// killed, and the team-deathmatch scores.

#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace enemies {

class AI;

class EnemyRoster : public engine::Component {
public:
  static constexpr std::string_view kObjectName = "NPC Manager";

  std::vector<engine::Ref<AI>> Npcs; // entries read empty once their enemy is destroyed

  // The level's side of a death.
  engine::Hooks<int> onCoinsCredited; // a kill by the player paid this many coins (GameManager has them)
  engine::Hooks<AI&> onEnemyKilled;   // an enemy died and counts for the level, whoever killed it
  engine::Hooks<> onTDMEnemyDeath;    // a fighter of the enemy team fell
  engine::Hooks<> onTDMFriendDeath;   // a fighter of the player's team fell

  void Register(AI& npc);
  // Takes a dead enemy off the list.
  void UnregisterNPC(AI& npc);
  // The enemies alive on the list now (corpses are not alive).
  int aliveCount() const;
  // Fills `out` with them.
  void Alive(std::vector<AI*>& out) const;

  // Chooses `npc`'s target among the player and the roster's enemies within `distance` of `myPos`:
  // writes its target fields, or leaves them when nobody qualifies.
  void FindClosestTarget(engine::SceneObject& enemy, AI& npc, const glm::vec3& myPos, float distance, int myFaction);

  // Whether side `myFaction` goes after side `other`.
  static bool Hostile(int myFaction, int other);
};

// The scene's roster ("NPC Manager"), or null.
EnemyRoster* FindRoster(engine::Engine& engine);

} // namespace enemies
