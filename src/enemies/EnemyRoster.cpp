/*
 * Keeps the list of enemies and picks a target for one of them out of that list and the player.
 * Entries are references that turn empty when their enemy is destroyed, so the loops that use an
 * enemy test its entry first. FindClosestTarget writes its answer straight into the asking AI's
 * target fields and relies on Hostile to rule out its own side.
 */
#include "enemies/EnemyRoster.h"

#include "enemies/AI.h"
#include "platform/core/Engine.h"
#include "platform/kit/MovementController.h"

#include <limits>

namespace enemies {

void EnemyRoster::Register(AI& npc) {
  for (const auto& n : Npcs)
    if (n == &npc) return;
  Npcs.emplace_back(&npc);
}

void EnemyRoster::UnregisterNPC(AI& npc) {
  // Sweeps out the entries of destroyed enemies along with the one asked for, so empty ones do not
  // pile up.
  std::erase_if(Npcs, [&](const engine::Ref<AI>& n) { return !n || n == &npc; });
}

int EnemyRoster::aliveCount() const {
  int n = 0;
  for (const auto& npc : Npcs)
    if (npc && npc->enabled()) ++n;
  return n;
}

void EnemyRoster::Alive(std::vector<AI*>& out) const {
  out.clear();
  for (const auto& npc : Npcs)
    if (AI* ai = npc.Get(); ai && ai->enabled()) out.push_back(ai);
}

bool EnemyRoster::Hostile(int myFaction, int other) {
  switch (myFaction) {
  case 1:
    return other == 2 || other == 3;
  case 2:
    return other == 1 || other == 3;
  case 3:
    return other == 1 || other == 2;
  default:
    return false;
  }
}

void EnemyRoster::FindClosestTarget(engine::SceneObject&, AI& npc, const glm::vec3& myPos, float distance,
                                    int myFaction) {
  const engine::SceneObject* player = npc.playerTransform.Get();
  const float p = player ? glm::distance(myPos, player->transform.position()) : std::numeric_limits<float>::max();
  // Stance shrinks the range for the player only; enemies are searched at the full distance. With
  // distance 30 and sneakRangeMod 0.4 a crouched player counts within 12 and a prone one within 9,
  // unless already heard.
  float r = distance;
  if (const engine::MovementController* walker = npc.FPSWalker.Get(); walker && !npc.heardPlayer) {
    if (walker->prone)
      r *= npc.sneakRangeMod * 0.75f;
    else if (walker->crouched)
      r *= npc.sneakRangeMod;
  }
  AI* nearest = nullptr;
  float nearestDistance = distance;
  for (const auto& entry : Npcs) {
    AI* other = entry.Get();
    if (!other || other == &npc || !other->enabled() || !Hostile(myFaction, other->factionNum)) continue;
    const float d = glm::distance(myPos, other->transform().position());
    if (d < nearestDistance) {
      nearest = other;
      nearestDistance = d;
    }
  }
  // Side 1 takes the player only with huntPlayer set, and huntPlayer ignores both range and nearer
  // enemies.
  if (player && ((myFaction != 1 && p < r && (!nearest || p < nearestDistance)) || npc.huntPlayer)) {
    npc.target = npc.playerTransform;
    npc.TargetAIComponent.Reset();
    npc.targetEyeHeight = npc.playerCapsuleHeight() * 0.25f;
    return;
  }
  if (nearest) {
    npc.TargetAIComponent = nearest;
    npc.targetEyeHeight = nearest->eyeHeight;
    npc.target = &nearest->object();
    npc.lastVisibleTargetPosition = nearest->transform().position() + nearest->transform().up() * nearest->eyeHeight;
  }
}

EnemyRoster* FindRoster(engine::Engine& engine) {
  engine::SceneObject* manager = engine.Find(EnemyRoster::kObjectName);
  return manager ? manager->GetComponent<EnemyRoster>() : nullptr;
}

} // namespace enemies
