#pragma once
// CharacterDamage: the health of an enemy (and of a team mate in team deathmatch). Every hit comes
// through ApplyDamage: from the player's weapons and the body parts (which add the head shot), from
// other enemies' weapons, and from blasts. A hit lowers the hit points, flinches the body, may turn
// the enemy on its attacker, and shows on the health bar; a player's hit also floats a number.
// Death turns the body into a ragdoll (or swaps it for a corpse), pushes it away from the
// attacker, pays and reports the kill; in team deathmatch the fighter leaves a corpse copy and
// comes back at a start point.

#include "enemies/EnemyTuning.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/kit/DamageReceivers.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class CorpseRemover;
struct Template;
class Image;
class Rigidbody;
} // namespace engine

namespace enemies {

class AI;

class CharacterDamage : public engine::Component,
                        public DamageTuning,
                        public engine::CharacterDamageReceiver,
                        public engine::ExplosionReceiver {
public:
  static constexpr float kRetaliateBelow = 0.65f; // share of the bar under which a hit turns the enemy
  static constexpr float kBackstabMultiplier = 32;
  static constexpr float kHitReactionTime = 0.2f;
  static constexpr int kHeadShotReward = 100, kKillReward = 50;
  static constexpr uint32_t kDefaultRaymask = 8192; // layer 13

  // Hooks.
  engine::Hooks<> onHit;         // after a hit the enemy survives
  engine::Hooks<> onNormalDie;   // after a kill by the player or a blast, without a head shot
  engine::Hooks<> onHeadShotDie; // after such a kill with a head shot

  // Links.
  engine::Ref<engine::Image> enemyHealthBar; // its parent is what shows and hides
  engine::Ref<AI> AIComponent;
  engine::Ref<engine::CorpseRemover> RemoveBodyComponent;

  float initialHitPoints = 100; // the bar's full scale

  // Weapon in hand and drops.
  engine::Ref<engine::SceneObject> guninEnemyHand; // hidden while a ragdoll; anchors the damage number
  std::vector<std::string> insTentiateAbleItems;   // item templates, one of which may drop
  engine::Ref<engine::SceneObject> itemInitPoint;
  engine::Ref<engine::SceneObject> gunInst; // the item dropped

  // Ragdoll.
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  bool ragdollActive = false;
  bool ragdollState = false;   // bones held by the animation
  std::string deadReplacement; // corpse template when the enemy has fewer than two bodies
  engine::Ref<engine::SceneObject> dead;
  engine::AudioClipPtr dieSound;

  // The last hit, for the death push.
  glm::vec3 attackerPos2{0}, attackDir2{0};
  bool explosionCheck = false;

  uint32_t raymask = kDefaultRaymask;
  bool hit = true; // the hit reaction may start

  void OnActivate() override;
  void OnFrame() override;

  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos, engine::Transform* attacker,
                   bool isPlayer, bool isExplosion, const engine::AudioClipPtr& headShot, engine::Rigidbody* hitBody,
                   float bodyForce) override;
  bool behaviourEnabled() const override;
  bool teamMate() const override;
  void ApplyExplosionDamage(float damage, const glm::vec3& blastPos, engine::Transform& source) override;

  void EnemyHitReaction();
  void ExitEnemyHitReaction();
  void ReHealEnemyHealth();
  void RagDollDie(engine::Rigidbody* hitBody, float bodyForce);
  void Die();
  void TMDDie();
  engine::Sequence ApplyForce(engine::Rigidbody* body);
  static void CopyTransformsRecurse(const engine::Transform& src, engine::Transform& dst);
  void DieIntenstiation();
  void ObjectReplacement();
  void SmokeEnabler(engine::SceneObject* obj);

  bool isDead() const { return hitPoints <= 0; }

private:
  void Retaliate(engine::Transform* attacker, bool isPlayer, bool isExplosion);
  void LoseHitPoints(float damage);
  void PayAndReport(bool isPlayer, bool isExplosion, const engine::AudioClipPtr& headShot);
  void HandOverBones();
  void Unregister();
  void PlayDieSound();
  void PushCorpse();
  void LinkBodyParts();
  // One of the drop items, drawn uniformly (null when the list is empty or names no template).
  const engine::Template* DrawItem();
  double hitReactionEndsAt_ = -1; // the pending ExitEnemyHitReaction, -1 for none
};

} // namespace enemies
