#pragma once
// The weapons table (assets/weapons.json): the editor values of every inventory weapon (numbers
// 0-18) and of the grenade (19). Each class gives defaults and each weapon overrides what it
// needs; the loader checks the result against the class rules and refuses a table with any bad
// entry, naming file, weapon and field.
#include "platform/audio/ClipLibrary.h"
#include "platform/data/Document.h"
#include <glm/glm.hpp>
#include <string>
#include <vector>

enum class WeaponClass { Unarmed, Pistol, Rifle, Smg, Shotgun, Sniper, MachineGun, Minigun, Launcher, Grenade };
enum class FireMode { Semi, Auto, Burst, Selectable };

// How the first-person model is put together from primitives.
struct WeaponModel {
  std::string shape;   // the class look: "pistol", "rifle", "smg", "shotgun", "sniper", "mg", ...
  float length = 0;    // metres, muzzle to stock
  glm::vec3 colour{0}; // main colour (gunmetal, wood, olive)
  bool scope = false;  // a scope on top
  bool drum = false;   // a drum magazine
  int barrels = 1;     // a minigun's cluster
};

// Where the model is held: at the hip in the camera's frame (metres, +X right, +Y up, +Z ahead),
// the mount's shift while sprinting, and how far ahead of the eye its sights sit when aiming.
struct WeaponPose {
  glm::vec3 hip{0.14f, -0.17f, 0.3f};
  glm::vec3 sprint{0.06f, -0.05f, -0.03f};
  float sightDistance = 0.18f;
};

struct WeaponData {
  int weaponNumber = 0;
  std::string name;
  WeaponClass weaponClass = WeaponClass::Unarmed;
  bool unarmed = false;
  std::string prefId; // the shop's id, "" for weapons not sold
  int price = 0;
  // Ammunition.
  int ammo = 150;
  int bulletsPerClip = 30;
  int bulletsToReload = 50; // = clip: whole magazine; less: shell by shell
  int maxAmmo = 999;
  bool doReload = true;
  bool ammoFromGrenadeStore = false; // the stored grenade count is its ammo
  // Damage and reach.
  float damage = 10;
  float force = 200;
  float range = 100;
  int projectileCount = 1;
  std::string projectile; // pooled template of a projectile weapon, "" for ray weapons
  float projectileForce = 0;
  float projRotUp = 0, projRotSide = 0;
  bool pullProjectileForce = false;
  float minimumProjForce = 1.5f;
  // Timing.
  float fireRate = 0.097f;
  float readyTime = 0.6f;
  float reloadTime = 1.75f;
  float reloadLastTime = 1.2f;
  // Fire modes.
  bool semiAuto = false;
  bool fireModeSelectable = false;
  bool burstFire = false;
  bool burstAndAuto = false;
  int burstShots = 3;
  // Pull and release.
  bool fireOnRelease = false;
  float maxHoldTime = 3, pullTime = 0.5f, releaseTime = 0.5f, fuseTime = 2;
  int tpWeaponAnimType = 0;
  // Spread, kick, recoil.
  float shotSpread = 0.02f;
  float kickUp = 7, kickSide = 2, kickRoll = 15;
  bool useViewClimb = false;
  float viewClimbUp = 1, viewClimbSide = 1, viewClimbRight = 0.75f;
  bool useRecoilIncrease = false;
  int shotsBeforeRecoil = 4;
  float viewKickIncrease = 1.75f, aimDirRecoilIncrease = 2;
  // Zoom and reticle.
  bool canZoom = true;
  float zoomFOV = 50;
  float zoomSensitivity = 1;
  bool showAimingCrosshair = true;
  bool showZoomedCrosshair = false;
  std::string weaponCrossHair; // sprite
  std::string scopeSprite;     // sprite over the view when zoomed
  bool pistolSprintAnim = false;
  std::string camReload; // camera reload animation, "" for the class's
  // Effects.
  float muzzleFlashReduction = 6.5f;
  bool useMuzzleSmoke = true;
  bool useBarrelSmoke = true;
  float barrelSmokeDuration = 0.35f;
  bool useTracers = true;
  float tracerDist = 3;
  bool spawnShell = true;
  std::string shell; // pooled template of the ejected case
  glm::vec3 shellScale{1};
  float shellForce = 1.5f;
  // Sounds (clip names).
  std::string fireSnd, reloadSnd = engine::clipnames::kReload, reloadLastSnd,
                       noammoSnd = engine::clipnames::kEmptyClick, readySnd = engine::clipnames::kWeaponReady, pullSnd;
  float fireVol = 0.9f;
  // Handling.
  bool fireableUnderwater = true;
  bool silentShots = false;
  bool offhandMeleeAttack = true;
  bool meleeIfNoAmmo = false;
  float offhandMeleeDamage = 100, offhandMeleeRange = 1.5f;
  WeaponModel model;
  WeaponPose pose;

  FireMode fireMode() const;
};

struct WeaponTable {
  static constexpr int kInventoryWeapons = 19; // numbers 0-18
  static constexpr int kGrenadeNumber = 19;
  std::vector<WeaponData> weapons; // indexed by weapon number
  WeaponData grenade;
};

// Reads `doc` (weapons.json as shipped, or a test's text); sounds must name clips of `clips`.
engine::data::Result<WeaponTable> LoadWeaponTable(engine::data::Document doc, const engine::ClipLibrary& clips);
// The shipped table.
engine::data::Result<WeaponTable> LoadWeaponTable(const engine::ClipLibrary& clips);
