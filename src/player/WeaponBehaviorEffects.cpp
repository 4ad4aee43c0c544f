// What a shot shows at the gun: the muzzle flash and its light fading fast, the puff of muzzle
// smoke, barrel smoke after a long streak, the ejected shell and the tracer.
#include "player/WeaponBehavior.h"

#include "platform/core/Engine.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/ObjectPool.h"
#include "platform/kit/ShellEjection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"

namespace {
constexpr float kMuzzleLightIntensity = 2.5f; // a flash that lights the gun and the ground by it
constexpr float kBarrelSmokeWait = 0.45f;
constexpr float kRecentShot = 0.1f;
constexpr float kSmokeForward = 0.15f; // ahead of the eye, where the muzzle reads on screen
constexpr glm::vec3 kTracerOffset{0.12f, -0.1f, 0.35f};
constexpr const char* kTint = "_TintColor";

engine::ParticleSystem* Emitter(engine::SceneObject& muzzle, std::string_view name) {
  engine::Transform* t = muzzle.transform.Find(name);
  return t ? t->object().GetComponent<engine::ParticleSystem>() : nullptr;
}
} // namespace

void WeaponBehavior::SetUpEffects() {
  if (!muzzleFlash) return;
  if (!FPmuzzleRenderer) FPmuzzleRenderer = muzzleFlash->GetComponentInChildren<engine::MeshRenderer>(true);
  if (!muzzleLightComponent) muzzleLightComponent = muzzleFlash->GetComponentInChildren<engine::Light>(true);
  if (!muzzleSmokeParticles) muzzleSmokeParticles = Emitter(*muzzleFlash, "muzzleSmoke");
  if (!barrelSmokeParticles) barrelSmokeParticles = Emitter(*muzzleFlash, "barrelSmoke");
  if (FPmuzzleRenderer) FPmuzzleRenderer->SetEnabled(false);
  if (muzzleLightComponent) muzzleLightComponent->SetEnabled(false);
}

void WeaponBehavior::MuzzFlash() {
  if (!muzzleFlash) return;
  const engine::MovementController* movement = player_->FPSWalkerComponent.Get();
  if (!(movement && movement->holdingBreath)) {
    if (muzzleLightComponent) {
      muzzleLightComponent->intensity = kMuzzleLightIntensity;
      muzzleLightComponent->SetEnabled(true);
    }
    if (useMuzzleSmoke && muzzleSmokeParticles) {
      engine::ParticleSystem& smoke = *muzzleSmokeParticles;
      smoke.startColor.a = muzzleSmokeAlpha;
      smoke.Emit(std::max(1, static_cast<int>(std::lround(smoke.emissionRate))));
    }
  }
  if (useBarrelSmoke && barrelSmokeParticles && bulletsJustFired >= barrelSmokeShots && !barrelSmokeActive) {
    barrelSmokeActive = true;
    StartSequence("BarrelSmoke", BarrelSmoke());
  }
  if (!FPmuzzleRenderer) return;
  engine::Random& random = engine().random();
  flashAlpha_ = random.Range(0.4f, 0.5f);
  FPmuzzleRenderer->material().SetColor(kTint, {1, 1, 1, flashAlpha_});
  FPmuzzleRenderer->SetEnabled(true);
  // A new star every shot: the flash turns at random about the bore.
  engine::Transform& flash = FPmuzzleRenderer->transform();
  flash.SetLocalEulerAngles({flash.localEulerAngles().x, flash.localEulerAngles().y, random.Range(0.f, 360.f)});
}

// The flash fades at `muzzleFlashReduction` alpha a second; the light holds a moment, then drops.
void WeaponBehavior::FadeMuzzle(float dt) {
  if (FPmuzzleRenderer && FPmuzzleRenderer->enabled()) {
    flashAlpha_ = std::max(0.f, flashAlpha_ - muzzleFlashReduction * dt);
    FPmuzzleRenderer->material().SetColor(kTint, {1, 1, 1, flashAlpha_});
    if (flashAlpha_ <= 0) FPmuzzleRenderer->SetEnabled(false);
  }
  if (muzzleLightComponent && muzzleLightComponent->enabled() && now() - shootStartTime > muzzleLightDelay) {
    muzzleLightComponent->intensity -= muzzleLightReduction * dt;
    if (muzzleLightComponent->intensity <= 0) muzzleLightComponent->SetEnabled(false);
  }
}

// Smoke curls from the barrel after a streak, once firing pauses, until its time is up; a strike,
// a sprint or more shots stop it.
engine::Sequence WeaponBehavior::BarrelSmoke() {
  const float start = now();
  co_await engine::Wait(kBarrelSmokeWait);
  while (now() < start + barrelSmokeDuration) {
    const engine::MovementController* m = player_ ? player_->FPSWalkerComponent.Get() : nullptr;
    const InputControl* input = player_ ? player_->InputComponent.Get() : nullptr;
    if (now() < lastMeleeTime + meleeAttackTime || (m && m->sprintActive)) break;
    const bool firing = input && input->fireHold && !reloading() && now() - shootStartTime < kRecentShot;
    if (!firing && barrelSmokeParticles && engine().time().timeScale > 0)
      barrelSmokeParticles->Emit(
          std::max(1, static_cast<int>(std::lround(barrelSmokeParticles->emissionRate * engine().time().deltaTime))));
    co_await engine::NextFrame();
  }
  barrelSmokeActive = false;
}

// A casing from the pool out of the ejection port: right, up and a little forward, with the
// player's own speed, spinning.
void WeaponBehavior::SpawnShell() {
  engine::ObjectPool* pool = objectPool();
  if (!pool || shellRBPoolIndex < 0 || !shellEjectPosition) return;
  const engine::Transform& port = shellEjectPosition->transform;
  engine::SceneObject* shell = pool->SpawnPooledObj(shellRBPoolIndex, port.position(), port.rotation());
  if (!shell) return;
  shell->transform.SetLocalScale(shellScale);
  engine::Random& random = engine().random();
  const float u1 = random.Value(), u2 = random.Value(), u3 = random.Value();
  const glm::vec3 eject{shellSide * (0.7f + 0.4f * u1), shellUp * (0.6f + 0.5f * u2),
                        shellForward * (0.4f + 0.2f * u3)};
  if (auto* body = shell->GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(glm::vec3(0));
    body->SetAngularVelocity(glm::vec3(0));
    const engine::MovementController* m = player_->FPSWalkerComponent.Get();
    if (m) body->AddForce(m->velocity(), engine::ForceMode::VelocityChange);
    body->AddForce(transform().TransformDirection(eject) * shellForce, engine::ForceMode::Impulse);
  }
  if (auto* e = shell->GetComponent<engine::ShellEjection>())
    e->InitializeShell(shellRotateUp, shellRotateSide, shellDuration, shellRBPoolIndex);
}

// A tracer from just below and right of the eye, where the muzzle reads on screen.
void WeaponBehavior::EmitTracers(const glm::vec3& tracerDirection) {
  engine::ImpactEffects* effects = impactEffects();
  const engine::CameraRig* rig = player_->CameraControlComponent.Get();
  if (!effects || !rig || !rig->mainCamera) return;
  const engine::Transform& cam = rig->mainCamera->transform();
  glm::vec3 from = cam.position() + cam.up() * kTracerOffset.y + cam.forward() * kSmokeForward +
                   weaponLookDirection * kTracerOffset.z;
  if (!player_->zoomed) from += cam.right() * kTracerOffset.x;
  effects->BulletTracers(weaponLookDirection + tracerDirection, from, tracerDist, 0, true);
}
