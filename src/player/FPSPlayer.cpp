/*
 * Advances the player's state through a fixed chain of per-frame steps, while calls from other
 * code feed the same fields. Set-up looks up the neighbouring components and records the normal
 * physics step; the frame steps then move the time scale, health, zoom and reticle on, and the
 * late frame positions the reticle. Hits enter through ApplyDamage, which may shrink the damage by
 * a block, sets off the effects and ends in Die once less than 1 hit point is left. The fields
 * zoomed and blockState tie aiming to blocking, and bulletTimeActive is a request that
 * StepBulletTime carries out. Respawn, timed bullet time and button locks run as sequences that
 * wait across frames.
 */
#include "player/FPSPlayer.h"

#include "audio/SoundManager.h"
#include "behaviours/AutoRotate.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/AimController.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/LookController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/ScreenFader.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponMount.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "player/InputControl.h"
#include "player/PainFade.h"
#include "player/TeamDeathmatchRespawn.h"
#include "player/WeaponBehavior.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// Layer pairs that never collide: the player and pickups, pickups among themselves, debris
// against effects, enemies, pickups, the player and the static world.
constexpr std::pair<int, int> kIgnoredLayerPairs[] = {{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}};
constexpr float kHitMarkerTime = 0.3f;      // seconds the hit marker shows
constexpr float kReticleReturnDelay = 0.2f; // after leaving the sights
constexpr float kReticleRayLength = 100;
constexpr float kReticleFarPoint = 200; // the aim point without a ray hit
// At this rate the way from 1 down to a scale of 0.35 takes about 0.22 seconds of deltaTime.
constexpr float kBulletTimeRate = 3;    // time-scale change per second
constexpr float kRespawnDelay = 3;
constexpr float kBannerTime = 3;
constexpr float kPainFadeLength = 0.75f;
constexpr float kMedikitFillTime = 1.5f;

// Lands exactly on the target once it is within one step, so the value cannot swing around it:
// with a step of 0.05, 1 goes to 0.95 on the way to 0.35, and 0.37 goes straight to 0.35.
float MoveToward(float from, float to, float maxStep) {
  return std::abs(to - from) <= maxStep ? to : from + std::copysign(maxStep, to - from);
}

// A missing source or clip means silence, so callers pass optional sounds without checking them.
void PlayOn(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipPtr& clip) {
  if (source && clip) source->PlayOneShot(clip);
}

// Leaves an object alone that is already in the wanted state, so repeated calls cause no further
// activation change.
void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o && o->activeSelf() != active) o->SetActive(active);
}

// A whole number in -100..100 for the pain jolt: anything but 0 is at least 50 either way.
int JoltDegrees(engine::Random& random) {
  // The upper bound is exclusive, hence 101 to let 100 in. A draw of 20 becomes 50 and -3 becomes
  // -50, while 0 stays 0 and leaves that axis without a kick.
  const int v = random.Range(-100, 101);
  if (v > 0 && v < 50) return 50;
  if (v < 0 && v > -50) return -50;
  return v;
}
} // namespace

// Stamps such as hitTime, zoomStart and timeLastDamaged are taken from this clock and compared
// with it; a stamp from another clock would break their delays.
float FPSPlayer::now() const { return static_cast<float>(engine().time().time); }

// ---- Set-up ---------------------------------------------------------------------------------

void FPSPlayer::OnFirstFrame() { SetUp(); }

// The order matters in places: the companions must be known before the first frame step uses them,
// and the audio sources before a sound can play.
void FPSPlayer::SetUp() {
  if (removeTemplateRoot) DissolveTemplateRoot();
  FindCompanions();
  TakeAudioSources();
  engine().time().timeScale = 1;
  // StepBulletTime multiplies this base by the time scale each time. It is read once, here,
  // because taking it again from an already scaled step would shrink the step further and further.
  initialFixedTime = engine().time().fixedDeltaTime;
  usePressTime = 0;
  useReleaseTime = -8;
  if (auto* world = engine().GetSystem<engine::PhysicsWorld>())
    for (auto [a, b] : kIgnoredLayerPairs) world->IgnoreLayerCollision(a, b);
  SetUpReticle();
  RefreshHealthBar();
  UpdateDrinkText();
  UpdateInjectionText();
  if (GameManager::Instance().IsRainOn())
    StartRainEffect();
  else
    SopRainEffect();
}

// The container the player came in goes; what it held stays, at the scene's root.
void FPSPlayer::DissolveTemplateRoot() {
  // The root is fetched before the loop, since the player is one of its children and has no such
  // parent once it has been moved out. The loop takes child 0 each time because the remaining
  // children move up as one leaves.
  engine::SceneObject* root = object().parent();
  if (!root) return;
  while (root->transform.childCount() > 0) root->transform.GetChild(0)->SetParent(nullptr, true);
  engine().Destroy(root);
}

// The roles go by component order on the player object: the first source plays the general sounds,
// the second the hit marker. Reordering them swaps the roles, and with a single source the hit
// marker stays silent.
void FPSPlayer::TakeAudioSources() {
  std::vector<engine::AudioSource*> sources;
  object().GetComponents(sources);
  aSources.assign(sources.begin(), sources.end());
  if (!sources.empty()) otherfx = sources[0];
  if (sources.size() > 1) hitmarkfx = sources[1];
  for (const auto& s : {otherfx, hitmarkfx})
    if (s) s->spatialBlend = 0; // heard as the player's own, not from a place
}

// Caches the rectangles that PlaceReticle moves later. Without the images these references stay
// empty and the reticle steps skip their work.
void FPSPlayer::SetUpReticle() {
  if (crosshairUiImage) {
    rotateCrossHair = crosshairUiImage->object().GetComponent<AutoRotate>();
    crosshairUiRect = crosshairUiImage->object().GetComponent<engine::RectTransform>();
    crosshairUiImage->SetEnabled(true);
  }
  if (hitmarkerUiImage) {
    hitmarkerUiRect = hitmarkerUiImage->object().GetComponent<engine::RectTransform>();
    hitmarkerUiImage->sprite = hitmarkerReticle;
    // The marker starts hidden; StepHitMarker turns it on after a hit has been reported through
    // UpdateHitTime.
    hitmarkerUiImage->SetEnabled(false);
    hitmarkerUiImage->object().transform.SetLocalScale(fireCHSize);
  }
}

// The camera rig is the key to the rest: the look controller sits on its parent and the weapon
// inventory on its weapon object. Without a rig the search stops there and those references are
// not filled, so later code has to test them before use.
void FPSPlayer::FindCompanions() {
  IronsightsComponent = object().GetComponent<engine::AimController>();
  InputComponent = object().GetComponent<InputControl>();
  FPSWalkerComponent = object().GetComponent<engine::MovementController>();
  CameraControlComponent = object().GetComponentInChildren<engine::CameraRig>(true);
  if (!CameraControlComponent) return;
  if (engine::SceneObject* lookRoot = CameraControlComponent->object().parent())
    MouseLookComponent = lookRoot->GetComponent<engine::LookController>();
  weaponObj = CameraControlComponent->weaponObj;
  if (weaponObj) PlayerWeaponsComponent = weaponObj->GetComponent<engine::WeaponInventory>();
}

// Needs a maximumHitPoints above 0. With 100 of 200 points the bar is half full. Code that changes
// hitPoints has to call this, as the bar is not refreshed on its own each frame.
void FPSPlayer::RefreshHealthBar() {
  if (healthBar) healthBar->fillAmount = hitPoints / maximumHitPoints;
}

// ---- Every frame ----------------------------------------------------------------------------

void FPSPlayer::OnFrame() {
  // The order carries data: StepZoomDelay sets the threshold StepZoom uses, StepZoom sets zoomed
  // and zoomStopTime for the reticle's visibility, and StepReticleLook comes after that so it can
  // still hide the reticle for a weapon without one.
  StepBulletTime();
  StepZoomDelay();
  StepRegeneration();
  StepZoom();
  StepHitMarker();
  StepReticleVisibility();
  StepReticleLook();
  StepMedikit();
}

// Turns the bulletTimeActive request into a gradual change of the global time scale. The flag may
// be flipped here by the input, by BulletTimeSequence or by Die; the ramp and the enter and exit
// sounds follow from it in each case.
void FPSPlayer::StepBulletTime() {
  if (!allowBulletTime) return;
  engine::Time& time = engine().time();
  engine::MovementController* walker = FPSWalkerComponent.Get();
  if (InputComponent && InputComponent->bulletTimePress) {
    bulletTimeActive = !bulletTimeActive;
    if (walker) walker->moveSpeedMult = bulletTimeActive ? std::max(1.f, sloMoMoveSpeed) : 1.f;
  }
  // The pitch follows the time scale, so the player's own sounds deepen as time slows. This comes
  // before the pause check and therefore also applies at scale 0.
  for (const auto& s : {otherfx, hitmarkfx})
    if (s) s->pitch = time.timeScale;
  if (time.timeScale <= 0 || restarting) return; // a pause is never touched
  // Physics steps shrink with the time scale: a base of 0.02 at scale 0.35 gives 0.007, which
  // keeps slowed motion as finely stepped as normal motion.
  time.fixedDeltaTime = initialFixedTime * time.timeScale;
  const float step = kBulletTimeRate * time.deltaTime;
  if (bulletTimeActive) {
    // bullettimefxstate remembers that the enter sound has played, so it sounds once per bullet
    // time and the exit sound follows only after an entry.
    if (!bullettimefxstate) PlayOn(otherfx, enterBulletTimeFx);
    bullettimefxstate = true;
    time.timeScale = MoveToward(time.timeScale, bulletTimeSpeed, step);
    return;
  }
  if (bullettimefxstate) {
    PlayOn(otherfx, exitBulletTimeFx);
    if (walker) walker->moveSpeedMult = 1;
    bullettimefxstate = false;
  }
  time.timeScale = MoveToward(time.timeScale, 1, step);
  // Snaps the last stretch, so a scale of 0.96 becomes exactly 1 and normal play does not run
  // slightly slow.
  if (1 - std::abs(time.timeScale) <= 0.05f) time.timeScale = 1;
}

// Chooses the press length that separates a tap from a hold in StepZoom. At 0 a release ends the
// zoom, at 999 practically no press is long enough to end it, and 0.4 allows both. Another mode
// keeps the previous value.
void FPSPlayer::StepZoomDelay() {
  if (!IronsightsComponent) return;
  switch (IronsightsComponent->zoomMode) {
  case 0:
    zoomDelay = 0;
    break; // hold
  case 1:
    zoomDelay = 999;
    break; // toggle
  case 2:
    zoomDelay = 0.4f;
    break; // both
  default:
    break;
  }
}

void FPSPlayer::StepRegeneration() {
  // ApplyDamage stamps timeLastDamaged even for a blocked hit or an invulnerable player, so each
  // such hit restarts the wait: after a hit at 10 seconds with a delay of 7, healing resumes past
  // 17.
  if (!regenerateHealth || hitPoints >= maxRegenHealth || now() <= timeLastDamaged + healthRegenDelay) return;
  // Regeneration stops at its level: the last frame's share is cut to it.
  HealPlayer(std::min(healthRegenRate * engine().time().deltaTime, maxRegenHealth - hitPoints), false);
}

// Works on the edges of an effective hold, meaning the button is held and neither weapon, reload,
// block nor movement forbids aiming. The start of a hold flips zoomed, and its end clears zoomed
// if the hold outlasted the delay. With a delay of 0.4, a 0.2 second tap leaves the sights up
// until the next press, while a 1 second hold lowers them on release.
void FPSPlayer::StepZoom() {
  const WeaponBehavior* w =
      PlayerWeaponsComponent ? PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.Get() : nullptr;
  const engine::MovementController* walker = FPSWalkerComponent.Get();
  const bool hold = InputComponent && InputComponent->zoomHold;
  // Letting go of the button clears a block left over from a hit. Until then blockState keeps the
  // hold from being effective, so a cancelled guard needs a fresh press.
  if (!hold) blockState = false;
  const bool effective = hold && w && w->canZoom && !blockState &&
                         !(IronsightsComponent && IronsightsComponent->reloading) &&
                         !(walker && (walker->proneMove || walker->hideWeapon));
  // The threshold shrinks with the time scale: 0.4 becomes 0.14 at a scale of 0.35.
  const float t = now(), delay = zoomDelay * engine().time().timeScale;
  if (effective) {
    if (!zoomStartState) {
      zoomStart = t;
      zoomStartState = true;
      zoomEndState = false;
      // zoomEnd still holds the end of the previous hold here, so the difference is normally
      // negative and the press flips zoomed even with a delay of 0.
      if (zoomEnd - zoomStart < delay) zoomed = !zoomed;
    }
  } else if (!zoomEndState) {
    zoomEnd = t;
    zoomEndState = true;
    zoomStartState = false;
    if (zoomEnd - zoomStart > delay) zoomed = false;
  }
  // Crawling overrides whatever the edges decided. Resetting the start flag lets a button that is
  // still held count as a new press once the crawl is over.
  if (walker && walker->proneMove) {
    zoomEndState = true;
    zoomStartState = false;
    zoomed = false;
  }
  if (zoomed)
    zoomBtnState = false;
  else if (!zoomBtnState) {
    // Stamped once when zoomed drops, not on each unzoomed frame; otherwise the return delay of
    // the reticle would never run out.
    zoomStopTime = t;
    zoomBtnState = true;
  }
}

// Shows the marker and plays its sound once per reported hit. hitMarkerState is set before the
// melee test, so that decision is also made once per hit.
void FPSPlayer::StepHitMarker() {
  if (now() < hitTime + kHitMarkerTime) {
    if (hitMarkerState) return;
    hitMarkerState = true;
    const WeaponBehavior* h = WeaponBehaviorComponent.Get();
    if (h && (h->meleeSwingDelay != 0 || h->meleeActive)) return; // melee hits show no marker
    if (hitmarkerUiImage) hitmarkerUiImage->SetEnabled(true);
    PlayOn(hitmarkfx, hitMarker);
    return;
  }
  hitMarkerState = false;
  if (hitmarkerUiImage) hitmarkerUiImage->SetEnabled(false);
}

bool FPSPlayer::reticleShown() const { return crosshairUiImage && crosshairUiImage->enabled(); }

void FPSPlayer::SetReticleShown(bool shown) {
  if (crosshairUiImage) crosshairUiImage->SetEnabled(shown);
}

// Third person shows the reticle regardless of reload and zoom. Otherwise it needs a weapon that
// shows one and no reload, and while zoomed also dead-zone aiming with a non-blocking weapon or a
// weapon that keeps its reticle in the sights.
void FPSPlayer::StepReticleVisibility() {
  const WeaponBehavior* w =
      PlayerWeaponsComponent ? PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.Get() : nullptr;
  if (!w || !crosshairUiImage) return;
  const bool thirdPerson = CameraControlComponent && CameraControlComponent->thirdPersonActive;
  const bool reloading = IronsightsComponent && IronsightsComponent->reloading;
  const bool deadzone = MouseLookComponent && MouseLookComponent->dzAiming;
  const bool wanted = thirdPerson || (!reloading && w->showAimingCrosshair &&
                                      (!zoomed || (deadzone && !w->zoomIsBlock) || w->showZoomedCrosshair));
  const float t = now();
  if (wanted) {
    // After a partial reload the reticle stays away until the time for the last round has passed,
    // even though the reloading flag may already be down.
    const bool lastShell = w->bulletsPerClip != w->bulletsToReload && t <= w->reloadLastStartTime + w->reloadLastTime;
    if (!lastShell && t > zoomStopTime + kReticleReturnDelay && !reticleShown()) SetReticleShown(true);
  } else if ((w->meleeSwingDelay == 0 || w->zoomIsBlock) && !w->unarmed && reticleShown()) {
    SetReticleShown(false);
  }
}

// Eases the scale toward the size for the current state. Firing outranks a detected enemy, and the
// colour changes at once while the size follows gradually.
void FPSPlayer::StepReticleLook() {
  const WeaponBehavior* h = WeaponBehaviorComponent.Get();
  if (!h || !crosshairUiImage) return;
  if (!h->showAimingCrosshair) {
    SetReticleShown(false);
    return;
  }
  glm::vec3 size = UnDetectedCHSize;
  glm::vec4 colour(1);
  if (h->shooting)
    size = fireCHSize, colour = detectedCHColor;
  else if (InputComponent && InputComponent->enemyDetected)
    size = detectedCHSize, colour = {1, 0, 0, 1};
  engine::Transform& t = crosshairUiImage->object().transform;
  // The clamp keeps the blend between 0 and 1, so a very long frame reaches the target size but
  // cannot overshoot it.
  t.SetLocalScale(glm::mix(t.localScale(), size, std::clamp(delaytimeCH * engine().time().deltaTime, 0.f, 1.f)));
  crosshairUiImage->color = colour;
}

void FPSPlayer::StepMedikit() {
  if (!mediKitCall) return;
  lerp += engine().time().deltaTime / kMedikitFillTime;
  hitPoints = glm::mix(hitPoints, maximumHitPoints, lerp);
  RefreshHealthBar();
  // The blend only creeps up on the maximum, so the fill finishes early: with a maximum of 200,
  // anything above 190 jumps to 200 and ends the effect.
  if (healthBar && healthBar->fillAmount > 0.95f) {
    hitPoints = maximumHitPoints;
    healthBar->fillAmount = 1;
    mediKitCall = false;
  }
}

// ---- After all updates: where the reticle sits ----------------------------------------------

void FPSPlayer::OnLateFrame() { PlaceReticle(); }

// Runs in the late frame so that it works from the camera's pose after the frame updates. The
// centre of the view is the fallback whenever no weapon ray is wanted or possible.
void FPSPlayer::PlaceReticle() {
  glm::vec3 at(0.5f, 0.5f, 0);
  const WeaponBehavior* h = WeaponBehaviorComponent.Get();
  const engine::Camera* camera = CameraControlComponent ? CameraControlComponent->mainCamera.Get() : nullptr;
  const bool placed = (MouseLookComponent && MouseLookComponent->dzAiming) || raycastCrosshair;
  if (placed && h && !h->unarmed && camera) {
    const auto* world = engine().GetSystem<engine::PhysicsWorld>();
    const glm::vec3 from = camera->transform().position();
    if (world && world->Raycast(from, h->weaponLookDirection, hit, kReticleRayLength, rayMask)) {
      at = camera->WorldToViewportPoint(hit.point);
    } else {
      // With nothing in range the reticle aims at a point 200 units out from the weapon's origin,
      // along the weapon pivot if there is one and along the camera otherwise.
      const glm::vec3 forward = WeaponPivotComponent && WeaponPivotComponent->childTransform
                                    ? WeaponPivotComponent->childTransform->transform.forward()
                                    : camera->transform().forward();
      at = camera->WorldToViewportPoint(h->origin + forward * kReticleFarPoint);
    }
  }
  // Viewport coordinates double as anchors. Setting both anchors to the same point pins the
  // rectangle there at any screen size, and the hit marker travels with the reticle.
  camCrosshairPos = at;
  for (const auto& rect : {crosshairUiRect, hitmarkerUiRect})
    if (rect) rect->anchorMin = rect->anchorMax = glm::vec2(at);
}

// ---- Damage ---------------------------------------------------------------------------------

void FPSPlayer::ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack) {
  // Less than 1 point counts as dead, so 0.5 left is a death. Returning here also keeps Die from
  // running again on later hits.
  if (hitPoints < 1) { // a dead player takes no further damage
    hitPoints = 0;
    return;
  }
  // TryBlock lowers damage through its reference and sets blockState, so it must come before the
  // subtraction and before the flash, sound and jolt, which read both. Without an attacker there
  // is no direction to block and the full damage applies.
  if (attacker && TryBlock(damage, *attacker, isMeleeAttack)) ShowBlockSparks();
  timeLastDamaged = now();
  // A killing blow leaves 0, not less: a respawn's refill must bring the player back to full.
  if (!invulnerable) hitPoints = std::max(0.f, hitPoints - damage);
  RefreshHealthBar();
  if (!blockState) ShowPainFlash();
  PlayPainSound(damage);
  if (!CameraControlComponent || !CameraControlComponent->thirdPersonActive) JoltCamera(damage);
  // Decided only after the effects have read blockState. Either the hit knocks the guard down by
  // clearing zoomed, or the block mark is wiped so that the guard stays up for the next hit.
  if (WeaponBehavior* h = WeaponBehaviorComponent.Get(); h && h->zoomIsBlock) {
    if (h->hitCancelsBlock)
      zoomed = false;
    else
      blockState = false;
  }
  if (hitPoints < 1) Die();
}

// A blocking weapon held up toward the attacker takes its share of the damage away.
bool FPSPlayer::TryBlock(float& damage, const engine::Transform& attacker, bool isMeleeAttack) {
  const WeaponBehavior* h = WeaponBehaviorComponent.Get();
  // No block is possible within fireRate seconds of the weapon's last shot or swing, which means
  // attacking opens the guard for a moment.
  if (!h || !h->zoomIsBlock || h->blockDefenseAmt <= 0 || !zoomed || (h->onlyBlockMelee && !isMeleeAttack) ||
      now() <= h->shootStartTime + h->fireRate)
    return false;
  const glm::vec3 toAttacker = attacker.position() - transform().position();
  // This is a cosine, not an angle: 1 is straight ahead, 0 is to the side and negative is behind.
  // A blockCoverage of 0.5 therefore covers 60 degrees to either side. An attacker at the same
  // position counts as straight ahead, as a zero vector cannot be normalized.
  blockAngle = glm::length(toAttacker) > 0 ? glm::dot(glm::normalize(toAttacker), transform().forward()) : 1.f;
  if (blockAngle <= h->blockCoverage) return false;
  PlayOn(otherfx, h->blockSound);
  blockState = true;
  // A blockDefenseAmt of 0.8 turns 50 damage into 10.
  damage *= 1 - h->blockDefenseAmt;
  return true;
}

void FPSPlayer::ShowPainFlash() {
  auto* fade = painFadeObj ? painFadeObj->GetComponent<PainFade>() : nullptr;
  if (!fade) return;
  painFadeColor = PainColor;
  // A little random opacity makes successive flashes differ. The sum goes into painFadeColor so
  // that the configured PainColor is not changed.
  painFadeColor.a += engine().random().Range(0.f, 0.1f);
  fade->CallFadeIn(painFadeObj->GetComponent<engine::Image>(), painFadeColor, kPainFadeLength);
}

void FPSPlayer::ShowBlockSparks() {
  if (!blockParticles || !CameraControlComponent) return;
  const engine::Transform& cam = CameraControlComponent->transform();
  const engine::CameraRig& rig = *CameraControlComponent;
  // In third person the sparks are placed from the player's body, half a unit up; in first person
  // from the camera, pushed forward by the rig's own distances as well.
  const glm::vec3 at =
      rig.thirdPersonActive
          ? transform().position() + cam.forward() * blockParticlesPos + transform().up() * 0.5f
          : cam.position() + cam.forward() * (blockParticlesPos + rig.zoomDistance + rig.currentDistance);
  blockParticles->transform.SetPosition(at);
  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < blockParticles->transform.childCount(); ++i)
    blockParticles->transform.GetChild(i)->object().GetComponents(systems);
  for (auto* p : systems) p->Emit(static_cast<int>(std::lround(p->emissionRate)));
}

// Runs after the subtraction, so hitPoints is what remains: 10 damage at 45 points leaves 35 and
// picks the big sound. A blocked hit has no pain sound, except that a held breath always picks the
// drowning clip.
void FPSPlayer::PlayPainSound(float damage) {
  const float t = now();
  if (t <= gotHitTimer) return;
  engine::AudioClipPtr clip;
  if (FPSWalkerComponent && FPSWalkerComponent->holdingBreath)
    clip = painDrown;
  else if (!blockState && painBig && painLittle)
    clip = damage > 30 || hitPoints < 40 ? painBig : painLittle;
  if (!clip || !otherfx) return;
  otherfx->PlayOneShot(clip);
  // Half to three quarters of a second must pass before the next cry, which keeps rapid hits from
  // stacking sounds. The timer moves only when a clip was really played.
  gotHitTimer = t + engine().random().Range(0.5f, 0.75f);
}

// The camera turns part of the way toward a kick of at least 50 degrees (or none) in pitch and yaw;
// the rig brings it back.
void FPSPlayer::JoltCamera(float damage) {
  if (!CameraControlComponent) return;
  engine::Transform& cam = CameraControlComponent->transform();
  const int a = JoltDegrees(engine().random()), b = JoltDegrees(engine().random());
  const glm::vec3 e = cam.localEulerAngles();
  const glm::quat target = engine::Transform::Euler({e.x - a, e.y - b, e.z});
  // The factor is the share of the way to the kicked rotation. With a painScreenKickAmt of 10, 10
  // damage gives 0.1, or about 0.033 in the sights. A blocked hit uses a fixed 0.025, and the cap
  // of 0.15 limits a 100 degree kick on one axis to 15 degrees.
  float factor = damage / (painScreenKickAmt * 10);
  const WeaponBehavior* h = WeaponBehaviorComponent.Get();
  if (zoomed && h && !h->zoomIsBlock) factor /= 3;
  if (blockState) factor = 0.025f;
  cam.SetLocalRotation(glm::slerp(cam.localRotation(), target, std::clamp(factor, 0.f, 0.15f)));
}

void FPSPlayer::ApplyDamagePacked(std::span<const std::any> DamageArray) {
  // The pointer form of any_cast gives null unless the stored type matches exactly, so an int
  // damage or a bare nullptr attacker is rejected. A null engine::Transform* is accepted and
  // merely rules out blocking.
  const float* damage = DamageArray.size() > 0 ? std::any_cast<float>(&DamageArray[0]) : nullptr;
  engine::Transform* const* attacker =
      DamageArray.size() > 1 ? std::any_cast<engine::Transform*>(&DamageArray[1]) : nullptr;
  const bool* melee = DamageArray.size() > 2 ? std::any_cast<bool>(&DamageArray[2]) : nullptr;
  if (!damage || !attacker || !melee) {
    engine::log::Error("FPSPlayer.ApplyDamagePacked: expected (float damage, Transform* attacker, bool melee), got {} "
                       "element(s) of other kinds; no damage taken",
                       DamageArray.size());
    return;
  }
  ApplyDamage(*damage, *attacker, *melee);
}

// ---- Healing --------------------------------------------------------------------------------

void FPSPlayer::HealPlayer(float healAmt, bool isHungryThirsty) {
  // Healing cannot revive; the respawn uses ReHealPlayer for that. A sum above the maximum is cut,
  // so 190 plus 25 gives 200. A negative amount goes through ApplyDamage unless the hunger flag is
  // set, in which case it is subtracted quietly.
  if (hitPoints < 1) return;
  if (hitPoints + healAmt > maximumHitPoints)
    hitPoints = maximumHitPoints;
  else if (healAmt >= 0 || isHungryThirsty)
    hitPoints += healAmt;
  else
    ApplyDamage(-healAmt, nullptr, false); // the pain effects show
  RefreshHealthBar();
}

// Unlike HealPlayer it also works at 0 hit points, which the respawn relies on.
void FPSPlayer::ReHealPlayer(float healAmt) {
  hitPoints = std::min(maximumHitPoints, hitPoints + healAmt);
  RefreshHealthBar();
}

// Takes the kit from the stock at once and only raises mediKitCall; StepMedikit then fills the
// health over the following frames. A dead player returns first and so loses no kit.
void FPSPlayer::ApplyMedikit(engine::Button* mediKitButton) {
  if (hitPoints < 1) return;
  GameManager& game = GameManager::Instance();
  if (game.GetMediKit() <= 0) {
    if (mediKitButton && mediKitButton->transform().childCount() > 1)
      mediKitButton->transform().GetChild(1)->object().SetActive(true); // none left
    return;
  }
  game.DeductMediKit(1);
  SoundManager::instance().PlayPopUpSound(false);
  if (healthBar && healthBar->transform().childCount() > 0)
    healthBar->transform().GetChild(0)->object().SetActive(true);
  mediKitCall = true;
}

// ---- Death and the team-deathmatch respawn --------------------------------------------------

void FPSPlayer::Die() {
  // Listeners run before anything else here changes, so they still see the bullet-time flag and
  // the movement input as they were at the moment of death.
  onDie.Fire();
  bulletTimeActive = false;
  PlayOn(otherfx, FPSWalkerComponent && FPSWalkerComponent->drowning ? dieDrown : die);
  if (auto* walker = FPSWalkerComponent.Get()) {
    walker->inputX = walker->inputY = 0;
    walker->cancelSprint = true;
  }
  GameManager& game = GameManager::Instance();
  if (game.TDMMode)
    RestartMap();
  else
    game.IsPlayerDie = true; // the mission flow fails the level
}

void FPSPlayer::UpdateDie() {
  GameManager::Instance().IsPlayerDie = true;
  CancelScheduled("UpdateDie");
}

void FPSPlayer::RestartMap() { StartSequence("RestartMap", RestartMapSequence()); }

// Before the wait the weapon is put away and the respawn is announced; after it the player is
// refilled, placed and armed again. The component references are tested anew after the wait, since
// they may have changed in the meantime.
engine::Sequence FPSPlayer::RestartMapSequence() {
  if (auto* weapons = PlayerWeaponsComponent.Get()) {
    // Stored before the switch, because currentWeapon may no longer name the old weapon
    // afterwards.
    weapons->prevWepToGrenIndex = weapons->currentWeapon;
    weapons->SelectWeaponMenually(0, false);
  }
  // Set directly instead of through the ramp of StepBulletTime, so a death during bullet time does
  // not slow the start of the respawn.
  engine().time().timeScale = 1;
  OnReSpawn.Fire();
  engine::Ref<TeamDeathmatchRespawn> match = engine().FindObjectOfType<TeamDeathmatchRespawn>();
  if (match) match->CallRespawnPopUp();
  co_await engine::Wait(kRespawnDelay);
  StartScreenFader();
  ReHealPlayer(maximumHitPoints);
  if (match) match->playerSpawnAfterDeath();
  if (auto* weapons = PlayerWeaponsComponent.Get()) {
    weapons->SetUpWeapons(); // the loadout weapon again
    weapons->SelectWeaponMenually(0, true);
  }
  if (WeaponBehavior* h = WeaponBehaviorComponent.Get()) {
    h->showAimingCrosshair = true;
    h->shooting = false;
  }
  SetReticleShown(true);
  if (MouseLookComponent) MouseLookComponent->SetEnabled(true);
}

void FPSPlayer::StartScreenFader() {
  if (!levelLoadFadeObj) return;
  levelLoadFadeObj->SetActive(true);
  if (auto* fader = levelLoadFadeObj->GetComponent<engine::ScreenFader>())
    fader->FadeAndLoadLevel(levelLoadFadeObj, levelLoadFadeObj->GetComponent<engine::Image>(), {0, 0, 0, 1}, 2.5f,
                            true);
}

// ---- Bullet time ----------------------------------------------------------------------------

void FPSPlayer::ActivateBulletTime(float duration) { StartSequence(BulletTimeSequence(duration)); }

// The per-frame step slows time down while bulletTimeActive is set and brings it back after.
engine::Sequence FPSPlayer::BulletTimeSequence(float duration) {
  if (bulletTimeActive) co_return; // a running bullet time is not extended
  bulletTimeActive = true;
  // The time is polled every 0.1 seconds, so the effect can last slightly longer than the duration
  // asked for.
  const float start = now();
  while (now() <= start + duration) co_await engine::Wait(0.1f);
  bulletTimeActive = false;
}

// ---- Reticle, hit marker and kill banners ---------------------------------------------------

void FPSPlayer::UpdateHitTime() {
  // Clearing the state makes StepHitMarker treat this as a new hit even while the last marker is
  // still up, so quick hits each get their sound and extend the display.
  hitTime = now();
  hitMarkerState = false;
}

void FPSPlayer::UpdateCrossHair(engine::SpritePtr CustomeCrossHair) {
  // A null sprite restores the default reticle, which is how a weapon without its own goes back to
  // it.
  if (crosshairUiImage) crosshairUiImage->sprite = CustomeCrossHair ? std::move(CustomeCrossHair) : aimingReticle;
}

void FPSPlayer::DisplayEnemyHitEffectUi(bool isHeadShot) {
  if (isHeadShot) {
    SetActive(headShotUi, true);
  } else if (killShotUi) {
    SetActive(killShotUi, true);
    engine::Transform& banner = killShotUi->transform;
    const int n = banner.childCount();
    // Child 0 always stays as it is; the others are alternatives of which one is shown. With 4
    // children the draw is from 1 to 3, as the upper bound is exclusive.
    for (int i = 1; i < n; ++i) banner.GetChild(i)->object().SetActive(false);
    if (n > 1) banner.GetChild(engine().random().Range(1, n))->object().SetActive(true);
  }
  Schedule("DisableHitEffectUi", kBannerTime, [this] { DisableHitEffectUi(); });
}

void FPSPlayer::DisableHitEffectUi() {
  SetActive(headShotUi, false);
  SetActive(killShotUi, false);
  // Drops a pending timer too, so an early call from elsewhere leaves no second hide behind to cut
  // a later banner short.
  CancelScheduled("DisableHitEffectUi");
}

void FPSPlayer::HeadShotValue() {
  // Drawn once, from 15 to 29, so that the number on the banner equals the amount added to the
  // total.
  const int value = engine().random().Range(15, 30);
  GameManager::Instance().headShot += value;
  if (headShotUi && headShotUi->transform.childCount() > 1)
    if (auto* text = headShotUi->transform.GetChild(1)->object().GetComponent<engine::Text>())
      text->text = std::to_string(value);
}

// ---- HUD texts and buttons ------------------------------------------------------------------

void FPSPlayer::UpdateDrinkText() {
  if (drinkText) drinkText->text = std::to_string(GameManager::Instance().GetDrink());
}

void FPSPlayer::UpdateInjectionText() {
  if (injectionText) injectionText->text = std::to_string(GameManager::Instance().GetInjection());
}

void FPSPlayer::EnableDisbaleButton(engine::Button* btn) { StartSequence(ButtonLockSequence(btn)); }

// The button is taken as a Ref by value, so the sequence keeps its own reference across the wait
// and can test it again before unlocking.
engine::Sequence FPSPlayer::ButtonLockSequence(engine::Ref<engine::Button> btn) {
  if (btn) btn->SetInteractable(false);
  co_await engine::Wait(3);
  if (btn) btn->SetInteractable(true);
}

// The label names what the next press will do, not the current state: it reads RAIN OFF while it
// rains.
void FPSPlayer::StartRainEffect() {
  SetActive(rainEffect, true);
  if (rainonOffBtnText) rainonOffBtnText->text = "RAIN OFF";
}

void FPSPlayer::SopRainEffect() {
  SetActive(rainEffect, false);
  if (rainonOffBtnText) rainonOffBtnText->text = "RAIN ON";
}

void FPSPlayer::CallRainEffectBtn() {
  GameManager& game = GameManager::Instance();
  // The new state is stored in GameManager before the effect changes, and SetUp reads it from
  // there to start with the matching effect and label.
  const bool on = !game.IsRainOn();
  game.SetRainOnOff(on);
  if (on)
    StartRainEffect();
  else
    SopRainEffect();
}
