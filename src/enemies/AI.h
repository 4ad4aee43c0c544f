#pragma once
// AI: the behaviour controller of an enemy (and of a team mate in team deathmatch). A few timed
// sequences hand over to each other: the spawn step puts the enemy on the navigation mesh and picks
// its first behaviour; stand watch holds or returns to a post, or follows the player; patrol walks
// a waypoint path back and forth; the attack loop (AttackTarget, Shoot) runs while a target is seen
// or heard. The decisions run on slow ticks (every 0.3 s); turning, the model's yaw and the
// footsteps run every frame. Perception (CanSeeTarget) and target choice (EnemyRoster) live in
// their own files, on this controller's fields.

#include "enemies/EnemyTuning.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/FrameTiming.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

class WeaponBehavior;

namespace engine {
class Animator;
class AudioSource;
class Collider;
class MovementController;
class NavAgent;
class WaypointPath;
class WeaponInventory;
} // namespace engine

namespace enemies {

class CharacterDamage;
class EnemyRoster;
class EnemyWaveSpawner;
class NPCAttack;

// Layers 0, 10, 11, 13 and 20: props, the static world, the player's capsule, enemies, the lean collider.
constexpr uint32_t kSearchMask = 1059841;
static_assert(kSearchMask == (engine::LayerBit(0) | engine::LayerBit(10) | engine::LayerBit(11) | engine::LayerBit(13) |
                              engine::LayerBit(20)));

// "AnimState" values of the enemy animator.
enum AnimState { kAnimIdle = 0, kAnimWalk = 1, kAnimRun = 2, kAnimAttack = 7 };

class AI : public engine::Component, public AiTuning {
public:
  static constexpr float kTick = 0.3f;        // seconds between decisions
  static constexpr float kAttackedWindow = 6; // the range boost and alertness after a hit
  static constexpr float kSearchTime = 6;     // searching after the last sighting or hearing
  static constexpr float kPostShotHold = 2;   // no moving off after a shot
  static constexpr size_t kExpectedHits = 16; // sight rays rarely cross more colliders

  // Links (filled at activation unless said otherwise).
  bool spawned = false; // made by a spawner, which starts the spawn step itself
  engine::Ref<engine::SceneObject> playerObj, playerTransform;
  engine::Ref<engine::SceneObject> NPCMgrObj;
  engine::Ref<engine::MovementController> FPSWalker;
  engine::Ref<NPCAttack> NPCAttackComponent;
  engine::Ref<CharacterDamage> CharacterDamageComponent;
  engine::Ref<engine::WeaponInventory> PlayerWeaponsComponent;
  engine::Ref<WeaponBehavior> WeaponBehaviorComponent;
  engine::Ref<EnemyWaveSpawner> NPCSpawnerComponent;
  engine::Ref<EnemyRoster> NPCRegistryComponent;
  engine::Ref<AI> TargetAIComponent;
  engine::Ref<engine::NavAgent> agent;
  std::vector<engine::Ref<engine::Collider>> colliders;
  bool collisionState = false;
  engine::Ref<engine::Animator> AnimatorComponent;
  engine::Ref<engine::SceneObject> objectWithAnims; // the model; the own object when empty

  // Movement state.
  float speedAmt = 1;
  float lastRunTime = 0;
  float yawAmt = 0;
  bool playerAttacked = false;
  float attackedTime = -16;
  glm::vec3 upVec{0, 1, 0};
  engine::Ref<engine::SceneObject> curWayPoint;
  engine::Ref<engine::WaypointPath> waypointGroup;
  bool orderedMove = false;
  bool animInit = false, animInitialized = false;
  float commandedTime = 0, talkedTime = 0;
  bool countBackwards = false;
  glm::vec3 startPosition{0};
  float spawnTime = 0;

  // Voice and sounds.
  engine::AudioClipPtr stayFx1, stayFx2, followFx1, followFx2;
  engine::AudioClipPtr jokeFx, jokeFx2;
  float jokePlaying = 0;
  int jokeCount = 0;
  std::vector<engine::AudioClipPtr> tauntSnds, alertSnds, footSteps;
  float lastTauntTime = 0;
  bool alertTaunt = false;
  engine::Ref<engine::AudioSource> vocalFx, footstepsFx;
  float stepInterval = -1;

  // Combat and perception.
  float attackRangeAmt = 30;
  engine::Ref<engine::SceneObject> target;
  bool targetVisible = false;
  glm::vec3 targetPos{0};
  float attackTime = -16;
  bool attackFinished = true;
  bool turning = false, cancelRotate = false;
  float targetDistance = 0;
  glm::vec3 targetDirection{0};
  std::vector<engine::RaycastHit> hits;
  bool sightBlocked = false, playerIsBehind = false;
  float targetEyeHeight = 0;
  bool pursueTarget = false;
  glm::vec3 lastVisibleTargetPosition{0};
  float timeout = 0;
  bool heardPlayer = false, heardTarget = false;
  bool damaged = false;
  uint32_t searchMask = kSearchMask;
  engine::RaycastHit attackHit;

  // Orders a placement gives (SpawnEnemy): applied after the activation's hunter draw, so they win
  // over it as a spawner's configuration does.
  struct Orders {
    engine::Ref<engine::WaypointPath> path; // walk it (from firstWaypoint) instead of standing watch
    int firstWaypoint = 1;
    bool huntPlayer = false; // charge the player from the start
  };
  std::optional<Orders> orders;
  void ApplyOrders();

  void OnActivate() override;
  void OnFirstFrame() override;

  // Sequences.
  engine::Sequence SpawnNPC();
  engine::Sequence StandWatch();
  engine::Sequence Patrol();
  engine::Sequence AttackTarget();
  engine::Sequence Shoot();
  engine::Sequence RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  engine::Sequence UpdateModelYaw();
  engine::Sequence PlayFootSteps();

  // Steering and animation.
  void TravelToPoint(const glm::vec3& position);
  void SetSpeed(float speed);
  engine::SceneObject* PickNextWaypoint(const engine::SceneObject& currentWaypoint, int curWaypointNumber);
  void InitializeAnim();

  // Perception and pursuit (EnemyPerception.cpp).
  void CanSeeTarget();
  void SearchTarget(const glm::vec3& position);

  // Outside commands.
  void PlayAlertSound();
  void RePositionEnemy(const engine::Transform& pos, bool statrPos);
  void GoToPosition(const glm::vec3& position, bool runToPos);
  void CommandNPC();
  void ChangeFaction(int factionChange);
  void ResetTarget();
  void ResetTarget2();
  void EnhanceDamage();
  void EnhanceHealth();

  // Questions the other components ask.
  float now() const;
  glm::vec3 eyePoint() const;
  // The target's aim point: its position raised by targetEyeHeight along its up.
  glm::vec3 targetPoint() const;
  bool targetIsPlayerBody() const;
  bool targetIsLeanPoint() const;
  // The target is another enemy whose controller runs.
  bool targetIsLiveEnemy() const;
  // The player's capsule height (0 without one).
  float playerCapsuleHeight() const;
  bool hasPlayerCapsule() const;
  // `object` is this enemy or lies below it.
  bool Owns(const engine::SceneObject& object) const;
  // The player is hostile to this side.
  bool hostileToPlayer() const { return factionNum != 1 || playerAttacked; }

private:
  void FindCompanions();
  void FindPlayer();
  void CreateSources();
  void DrawHunterOrWatch();
  void SetAnimState(int state);
  void Stop();
  // The common steps of a stand-watch and patrol tick; true when an attack loop is due.
  void UpdateRange();
  void IgnorePlayerContact();
  bool TargetNoticed();
  void FollowPlayerStep();
  void PlayVoice(const engine::AudioClipPtr& clip, float volume);
  void PlayReply(const engine::AudioClipPtr& a, const engine::AudioClipPtr& b);
  void StartTurn(const glm::vec3& position, float rotationSpeed, float turnTimer, bool attacking);
  bool jokeRunning() const;
  // Charges the enclosing block to the frame's AI share: the ticks run inside sequences, timed as
  // other work unless they say what they are. Never held across a co_await.
  engine::FrameWorkScope ThinkingTime();
  void StaggerTicks(int rosterPlace);
  // The wait to the next decision tick: a tick, the first one lengthened by the stagger.
  float TickWait();
  engine::SequenceHandle turn_;
  float tickPhase_ = 0;
};

} // namespace enemies
