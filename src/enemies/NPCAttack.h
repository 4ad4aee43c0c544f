#pragma once
// NPCAttack: the enemy's weapon. It fires bursts of instant ray shots with a built-in aim error
// (always high against a standing player, a fixed miss to the side against a crouching one,
// exact up close), pushes what it hits, and deals a damage drawn from damage..2 x damage to the
// player, other enemies and props. A hit on the player raises the damage-direction marker.

#include "enemies/EnemyTuning.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class AudioSource;
class ImpactEffects;
class MeshRenderer;
class MovementController;
} // namespace engine

namespace enemies {

class AI;
class DamageIndicatorHud;

class NPCAttack : public engine::Component, public AttackTuning {
public:
  static constexpr float kCloseRange = 2.5f; // within this the aim is exact

  engine::Ref<AI> AIComponent;
  engine::Ref<engine::ImpactEffects> WeaponEffectsComponent;
  engine::Ref<engine::MovementController> FPSWalker;
  engine::Ref<engine::SceneObject> playerObj;
  glm::vec3 targetPos{0}; // the aim point of the last shot
  float damageAmt = 0;    // the damage of the last hit
  bool doneShooting = true;
  int shotsFired = 0;
  bool randBurstState = false;
  int randShotsAmt = 0;
  bool shooting = false;
  bool reloading = false;
  bool mFlashState = false;
  glm::vec3 rayOrigin{0}, targetDir{0};
  std::vector<engine::RaycastHit> hits;
  bool hitObject = false;
  engine::Ref<engine::MeshRenderer> muzzleFlash;
  engine::Ref<engine::SceneObject> muzzleFlashTransform;
  engine::AudioClipPtr firesnd;
  engine::Ref<engine::AudioSource> aSource;
  float shootStartTime = 0;

  void OnActivate() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // Fires one shot when the fire interval allows.
  void Fire();
  // Aims, casts and applies one shot.
  void FireOneShot();
  // Points the damage-direction marker at this enemy.
  void ShowIndicator();

  // The aim point of a shot at what the controller last saw (for the shot and for tests).
  glm::vec3 AimPoint();

private:
  float now() const;
  bool targetValid() const;
  void ApplyHit(const engine::RaycastHit& hit);
  void DamageByLayer(const engine::RaycastHit& hit);
  void PlayFireSound();
  engine::Ref<DamageIndicatorHud> indicator_;
};

} // namespace enemies
