#pragma once
// BodyPartCollider: on each limb collider of an enemy (tag "Flesh", layer 13). A hit on the limb
// goes to the enemy's damage component with the limb's rigid body and force; a head (a limb with
// a head-shot clip) multiplies the player's damage by 100.
#include "platform/core/Ref.h"
#include "platform/kit/DamageReceivers.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

class BodyPartCollider : public Component {
public:
  static constexpr float kHeadShotMultiplier = 100;

  AudioClipPtr headShot; // set on head parts only
  Ref<Rigidbody> body;   // the limb's own body (a ragdoll bone)
  float force = 0;       // push on that body when the hit kills

  // The enemy's damage component; it must implement CharacterDamageReceiver.
  void SetEnemy(Component* characterDamage) { enemy_ = characterDamage; }
  CharacterDamageReceiver* enemy() const { return dynamic_cast<CharacterDamageReceiver*>(enemy_.Get()); }
  bool isHead() const { return headShot != nullptr; }
  // The enemy's behaviour controller runs (hits on a dead enemy's limbs count no more).
  bool behaviourEnabled() const;

  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos, Transform* attacker,
                   bool isPlayer, bool isExplosion);

private:
  Ref<Component> enemy_;
};

} // namespace engine
