#pragma once
// The editor values of an enemy, one block per component, with the defaults a component takes
// when it is created. The enemy table fills them per kind (assets/enemies.json) and each component
// carries its block as a base, so the values keep their names on the component.

namespace enemies {

// The behaviour controller's values (AI).
struct AiTuning {
  // Movement.
  float randomSpawnChance = 1; // chance that the enemy survives the start of the scene
  float runSpeed = 6, walkSpeed = 1;
  float idleYaw = 0, movingYaw = 0; // model yaw offsets, degrees
  int factionNum = 1;               // 1 the player's side; 2 and 3 hostile sides
  bool ignoreFriendlyFire = false;
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  int firstWaypoint = 1; // one-based
  bool standWatch = false;
  bool followPlayer = false;
  bool followOnUse = false;
  float pickNextDestDist = 2.5f; // arrival radius
  // Voice and sounds.
  float vocalVol = 0.7f;
  int jokeActivate = 33;
  float tauntDelay = 2, tauntChance = 0.5f, tauntVol = 0.7f;
  bool cancelAttackTaunt = false;
  float alertVol = 0.7f;
  float walkStepTime = 1, runStepTime = 1;
  // Combat and perception.
  float shootRange = 15, attackRange = 30, listenRange = 30;
  float sneakRangeMod = 0.4f;
  float shotDuration = 0, shootAngle = 3, delayShootTime = 0.35f;
  float eyeHeight = 0.4f;
};

// The health component's values (CharacterDamage).
struct DamageTuning {
  float hitPoints = 100;
  bool notParent = false;
  bool removeBody = false;
  float bodyStayTime = 15, gunStayTime = -1;
  float sloMoDeathChance = 0;
  bool sloMoBackstab = true;
  float sloMoDeathTime = 0.9f, sloMoBackstabTime = 0.9f;
};

// The enemy weapon's values (NPCAttack).
struct AttackTuning {
  float inaccuracy = 0.5f; // aim error, metres
  float fireRate = 0.097f; // seconds between the shots of a burst
  int burstShots = 1, randomShots = 1;
  float force = 20;
  float damage = 10; // each hit deals damage..2 x damage
  bool isMeleeAttack = false;
  float fireFxRandPitch = 0.86f;
};

} // namespace enemies
