#pragma once
// The test ground's training dummy: a canvas figure on a post whose head, torso, arms and legs
// are body parts (tag "Flesh", layer 13), as an enemy's are. Every hit that reaches it floats its
// damage up over its head (yellow for a head shot); a hit that takes its 100 hit points shows
// larger, as a kill, and the dummy stands ready again. A blast that reaches it shows its damage too.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/kit/DamageReceivers.h"

#include <glm/glm.hpp>

namespace content::testground {

class TrainingDummy : public engine::Component,
                      public engine::CharacterDamageReceiver,
                      public engine::ExplosionReceiver {
public:
  static constexpr float kHitPoints = 100;
  float hitPoints = kHitPoints;
  int kills = 0;
  engine::Ref<engine::SceneObject> numbersAnchor; // over its head

  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos, engine::Transform* attacker,
                   bool isPlayer, bool isExplosion, const engine::AudioClipPtr& headShot, engine::Rigidbody* hitBody,
                   float bodyForce) override;
  bool behaviourEnabled() const override { return true; }
  void ApplyExplosionDamage(float damage, const glm::vec3& blastPos, engine::Transform& source) override;

private:
  void Take(float damage, bool headShot);
};

// Builds a dummy hanging from a post standing at `feet`, facing -Z (toward the start; the post
// behind it), and returns it.
TrainingDummy& BuildTrainingDummy(engine::Scene& scene, const glm::vec3& post);

} // namespace content::testground
