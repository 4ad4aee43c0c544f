#pragma once
// FPSPlayer: the component on the player object. It owns the player's hit points and what follows
// from them (damage with blocking, the pain flash, sound and camera jolt, regeneration, healing,
// death and the team-deathmatch respawn), bullet time on the global time scale, the zoom state,
// and the aiming reticle with its hit marker and the kill banners. Every damage source calls
// ApplyDamage; the weapons, the input mapping, the pickups, the enemies and the level flow reach the
// player through this component.

#include "platform/audio/AudioClip.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <glm/glm.hpp>

#include <any>
#include <span>
#include <vector>

class AutoRotate;
class InputControl;
class WeaponBehavior;

namespace engine {
class AimController;
class AudioSource;
class CameraRig;
class LookController;
class MovementController;
class WeaponInventory;
class WeaponMount;
} // namespace engine

class FPSPlayer : public engine::Component {
public:
  // Hooks.
  engine::Hooks<> onDie;     // first thing when the player dies
  engine::Hooks<> OnReSpawn; // when a team-deathmatch respawn begins
  engine::Hooks<> OnHealthRefill;

  // Companions (found at set-up, or kept current by the kit).
  engine::Ref<engine::AimController> IronsightsComponent;
  engine::Ref<InputControl> InputComponent;
  engine::Ref<engine::MovementController> FPSWalkerComponent;
  engine::Ref<engine::WeaponInventory> PlayerWeaponsComponent;
  engine::Ref<engine::LookController> MouseLookComponent;
  engine::Ref<engine::CameraRig> CameraControlComponent;
  engine::Ref<WeaponBehavior> WeaponBehaviorComponent;   // the held weapon, kept by the inventory
  engine::Ref<engine::WeaponMount> WeaponPivotComponent; // handed in by the mount
  engine::Ref<engine::SceneObject> weaponObj;
  bool removeTemplateRoot = true; // dissolve the container the player was delivered in

  // HUD.
  engine::Ref<engine::SceneObject> headShotUi, killShotUi; // kill banners
  engine::Ref<engine::SceneObject> painFadeObj;            // the pain image, carrying PainFade
  engine::Ref<engine::SceneObject> levelLoadFadeObj;       // the fade image, carrying the ScreenFader
  engine::Ref<engine::SceneObject> injectionFadeObj;
  engine::Ref<engine::Image> healthBar; // fill = hitPoints / maximumHitPoints; child 0 is the medikit effect
  engine::Ref<engine::SceneObject> reloadingEffectUI;
  engine::Ref<engine::Text> ammoText, grenadeAmmoText;
  engine::Ref<engine::Button> drinkbtn, injectionbtn, throwGrenadeBtn;
  engine::Ref<engine::Text> drinkText, injectionText;
  engine::Ref<engine::SceneObject> noDrinkPopUP, noinjectionPopUP;
  engine::Ref<engine::Button> bomDiffueseBtn;
  engine::Ref<engine::SceneObject> bomDiffueseTimerPopUP, blastPosForBombLevel;
  engine::Ref<engine::SceneObject> fireAlertPopUP, rainEffect;
  engine::Ref<engine::Text> rainonOffBtnText;
  engine::Ref<engine::Image> crosshairUiImage, hitmarkerUiImage;
  engine::Ref<engine::RectTransform> crosshairUiRect, hitmarkerUiRect;

  // Reticle.
  float crosshairWidth = 0;
  glm::vec3 detectedCHSize{1}, UnDetectedCHSize{1}, fireCHSize{1}; // local scales
  glm::vec4 detectedCHColor{1, 0, 0, 1}, unDetectedCHColor{1};
  float delaytimeCH = 0.1f; // rate of the size change
  engine::Ref<AutoRotate> rotateCrossHair;
  float hitTime = -10; // the last confirmed hit
  bool hitMarkerState = false;
  engine::SpritePtr aimingReticle, hitmarkerReticle;
  uint32_t rayMask = 0xFFFFFFFFu;
  float reachDistance = 2.1f;
  engine::RaycastHit hit;                   // the last reticle ray hit
  glm::vec3 camCrosshairPos{0.5f, 0.5f, 0}; // viewport position of the reticle
  bool raycastCrosshair = false;            // place the reticle where the weapon's ray hits
  bool restarting = false;                  // suspends bullet-time control and input

  // Health.
  float hitPoints = 100, maximumHitPoints = 200;
  bool invulnerable = false;
  bool regenerateHealth = false;
  float maxRegenHealth = 100, healthRegenDelay = 7, healthRegenRate = 25;
  float timeLastDamaged = 0;

  // Hunger and thirst: configurable, not simulated.
  bool usePlayerHunger = false, usePlayerThirst = false;
  float maxHungerPoints = 100, hungerInterval = 7, hungerPoints = 0, starveInterval = 3, starveDmgAmt = -5;
  float maxThirstPoints = 100, thirstInterval = 7, thirstPoints = 0, thirstDmgInterval = 3, thirstDmgAmt = -5;

  // Bullet time and pain.
  bool allowBulletTime = true;
  float gotHitTimer = -1; // earliest time of the next pain sound
  glm::vec4 PainColor{1}, painFadeColor{1};
  float painScreenKickAmt = 0.016f;
  float bulletTimeSpeed = 0.35f; // the time scale bullet time settles at
  float sloMoMoveSpeed = 2;      // movement speed factor of bullet time
  bool bulletTimeActive = false;
  float backstabBtTime = 0;
  bool backstabBtState = false;
  float initialFixedTime = 0.02f; // the physics step at set-up

  // Use and zoom.
  float usePressTime = 0, useReleaseTime = -8;
  bool pressButtonUpState = false;
  engine::Ref<engine::SceneObject> objToPickup;
  bool zoomBtnState = true;
  float zoomStopTime = 0;
  bool zoomed = false; // aiming down the sights, or blocking
  float zoomStart = -2, zoomEnd = 0, zoomDelay = 0.4f;
  bool zoomStartState = false, zoomEndState = false;
  bool dzAiming = false;
  bool crosshairVisibleState = true;

  // Sounds.
  engine::AudioClipPtr painLittle, painBig, painDrown, gasp, catchBreath, die, dieDrown, jumpfx;
  engine::AudioClipPtr enterBulletTimeFx, exitBulletTimeFx, hitMarker;

  // Blocking.
  engine::Ref<engine::SceneObject> blockParticles; // children are particle systems
  float blockParticlesPos = 0;                     // distance in front of the view where block sparks show
  bool blockState = false;                         // the last hit was blocked
  float blockAngle = 0;
  bool canBackstab = false;

  // Audio and the medikit fill.
  std::vector<engine::Ref<engine::AudioSource>> aSources;
  engine::Ref<engine::AudioSource> otherfx, hitmarkfx;
  bool bullettimefxstate = false;
  bool mediKitCall = false; // a medikit fill is running
  float lerp = 0;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // Damage and healing.
  void ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack);
  // Element 0 the damage (float), 1 the attacker (engine::Transform*), 2 the melee flag (bool).
  void ApplyDamagePacked(std::span<const std::any> DamageArray);
  void HealPlayer(float healAmt, bool isHungryThirsty);
  void ReHealPlayer(float healAmt);
  void Die();
  void UpdateDie();
  void ApplyMedikit(engine::Button* mediKitButton);

  // Level start, respawn, bullet time.
  void StartScreenFader();
  void RestartMap();
  void ActivateBulletTime(float duration);

  // Reticle and banners.
  void UpdateHitTime();
  void DisplayEnemyHitEffectUi(bool isHeadShot);
  void DisableHitEffectUi();
  void HeadShotValue();
  void UpdateCrossHair(engine::SpritePtr CustomeCrossHair);

  // HUD texts and buttons.
  void UpdateDrinkText();
  void UpdateInjectionText();
  void EnableDisbaleButton(engine::Button* btn);
  void StartRainEffect();
  void SopRainEffect();
  void CallRainEffectBtn();

private:
  void SetUp();
  void DissolveTemplateRoot();
  void FindCompanions();
  void TakeAudioSources();
  void SetUpReticle();
  void RefreshHealthBar();
  bool TryBlock(float& damage, const engine::Transform& attacker, bool isMeleeAttack);
  void ShowPainFlash();
  void ShowBlockSparks();
  void PlayPainSound(float damage);
  void JoltCamera(float damage);
  void StepBulletTime();
  void StepZoomDelay();
  void StepRegeneration();
  void StepZoom();
  void StepHitMarker();
  void StepReticleVisibility();
  void StepReticleLook();
  void StepMedikit();
  void PlaceReticle();
  void SetReticleShown(bool shown);
  bool reticleShown() const;
  float now() const;

  engine::Sequence RestartMapSequence();
  engine::Sequence BulletTimeSequence(float duration);
  engine::Sequence ButtonLockSequence(engine::Ref<engine::Button> btn);
};
