#pragma once
// The one blast every explosive uses (barrels, mines, grenades, launcher rounds): damage to every
// receiver within the radius, falling off linearly to 0 at its edge, a push on loose bodies,
// the flash, smoke and sound, and a shake for whoever listens (the camera rig).
#include "platform/core/Hooks.h"
#include "platform/physics/Layers.h"
#include <glm/glm.hpp>

namespace engine {

class Engine;
class ImpactEffects;
class Transform;

// Damageable props (0, 1), the player's capsule and lean collider (11, 20), enemies (13).
constexpr uint32_t kExplosionDamageLayers = LayerBit(0) | LayerBit(1) | LayerBit(11) | LayerBit(13) | LayerBit(20);

struct ExplosionSpec {
  float radius = 6;   // metres
  float damage = 150; // at the centre
  float force = 12;   // impulse at the centre, newton-seconds, falling off like the damage
  float upwards = 1;  // lifts bodies as if the blast were this much lower
};

// Called with the blast's position and its strength (0..1 at the listener is theirs to work out).
Hooks<const glm::vec3&, float>& ExplosionShake();

// Sets the blast off at `position`; `source` is the exploding object. Returns how many receivers
// it reached. `effects` shows it (the scene's impact effects when null).
int Explode(Engine& engine, const glm::vec3& position, const ExplosionSpec& blast, Transform& source,
            ImpactEffects* effects = nullptr);

// Damage at `distance` from the centre.
float FalloffDamage(const ExplosionSpec& blast, float distance);

} // namespace engine
