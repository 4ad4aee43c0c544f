#pragma once
// BodyPartCollider: marks a limb collider of a person (tag "Flesh", layer 13) as one of their body
// parts. It names the part ("head", "upperArmL", ...) and the person's root object; a hit on the
// limb goes to the person's damage component with the limb's rigid body and force, and a head (the
// head-shot part, or a limb with a head-shot clip) multiplies the player's damage by 100.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/kit/DamageReceivers.h"
#include "platform/physics/Rigidbody.h"

#include <string>

namespace engine {

class BodyPartCollider : public Component {
public:
  static constexpr float kHeadShotMultiplier = 100;

  std::string part;            // the rig part it covers
  Ref<SceneObject> owner;      // the person's root object
  bool isHeadShotPart = false; // a hit here is a head shot
  AudioClipPtr headShot;       // the head-shot clip, on head parts
  Ref<Rigidbody> body;         // the limb's own body (a ragdoll bone)
  float force = 0;             // push on that body when the hit kills

  // The enemy's damage component; it must implement CharacterDamageReceiver.
  void SetEnemy(Component* characterDamage) { enemy_ = characterDamage; }
  CharacterDamageReceiver* enemy() const { return dynamic_cast<CharacterDamageReceiver*>(enemy_.Get()); }
  bool isHead() const { return isHeadShotPart || headShot != nullptr; }
  // The enemy's behaviour controller runs (hits on a dead enemy's limbs count no more).
  bool behaviourEnabled() const;

  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos, Transform* attacker,
                   bool isPlayer, bool isExplosion);

private:
  Ref<Component> enemy_;
};

} // namespace engine
