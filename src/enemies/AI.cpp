/*
 * Runs an enemy's behaviour as sequences that hand over to one another. Activation resets the
 * state, looks up the components and settles the role, then SpawnNPC puts the agent on the navmesh
 * and starts hunting, patrolling or standing watch. The watch and patrol loops look for a target
 * each round and await AttackTarget when one is noticed. Movement goes through TravelToPoint,
 * whose SetSpeed picks the animation and the step interval that the footstep and model-yaw loops
 * read. Outside commands mostly set fields that the running loops pick up on a later tick.
 */
#include "enemies/AI.h"

#include "audio/SoundManager.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemyRoster.h"
#include "enemies/NPCAttack.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WaypointPath.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/GameManager.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <utility>

namespace enemies {

namespace {
// So about four in ten become hunters, from the level below onwards.
constexpr float kHunterChance = 0.6f; // a draw above this makes a hunter
constexpr int kHunterFromLevel = 3;
constexpr float kAgentAcceleration = 60;
constexpr float kHunterAttackRange = 2048;
} // namespace

// ---- Questions ------------------------------------------------------------------------------

float AI::now() const { return static_cast<float>(engine().time().time); }

glm::vec3 AI::eyePoint() const { return transform().position() + upVec * eyeHeight; }

// Without a target this gives the place where one was last seen, so aiming code has a point to
// work with. The height is measured along the target's own up axis, so it follows a tilted target.
glm::vec3 AI::targetPoint() const {
  const engine::SceneObject* t = target.Get();
  if (!t) return lastVisibleTargetPosition;
  return t->transform.position() + t->transform.up() * targetEyeHeight;
}

bool AI::targetIsPlayerBody() const { return target && target == playerTransform; }

bool AI::targetIsLeanPoint() const {
  const engine::MovementController* walker = FPSWalker.Get();
  return target && walker && walker->leanObj && target == walker->leanObj;
}

// TargetAIComponent may still be set after the target is gone, so both are tested, and a disabled
// AI does not count.
bool AI::targetIsLiveEnemy() const {
  const AI* other = TargetAIComponent.Get();
  return other && other->enabled() && target;
}

// Zero means there is no capsule, which puts the eye height SpawnNPC derives from it at the
// target's origin.
float AI::playerCapsuleHeight() const {
  const engine::MovementController* walker = FPSWalker.Get();
  const engine::CapsuleMover* capsule = walker ? walker->capsule.Get() : nullptr;
  return capsule ? capsule->height() : 0;
}

bool AI::hasPlayerCapsule() const {
  const engine::MovementController* walker = FPSWalker.Get();
  return walker && walker->capsule;
}

// Climbs from the object to the root, so the enemy itself and anything beneath it count as its
// own.
bool AI::Owns(const engine::SceneObject& object) const {
  for (const engine::SceneObject* o = &object; o; o = o->parent())
    if (o == &this->object()) return true;
  return false;
}

// ---- Activation -----------------------------------------------------------------------------

void AI::OnActivate() {
  upVec = {0, 1, 0};
  startPosition = transform().position();
  timeout = 0;
  attackedTime = -16;
  // Dated back so that jokeRunning is false at time 0: with a 3 second clip, -6 + 3 is already
  // past.
  if (jokeFx) jokePlaying = -2 * jokeFx->length();
  collisionState = false;
  CreateSources();
  searchMask = kSearchMask;
  hits.reserve(kExpectedHits);
  // Falls back to the enemy itself. SpawnNPC compares the two and leaves out the model-yaw loop in
  // that case, as it would fight the body's own turning.
  if (!objectWithAnims) objectWithAnims = &object();
  AnimatorComponent = objectWithAnims->GetComponentInChildren<engine::Animator>(true);
  FindPlayer();
  // Needed before the melee flag and EnhanceDamage, which both read the components it finds.
  FindCompanions();
  // The kinds that strike swing instead of firing when they attack.
  if (AnimatorComponent && NPCAttackComponent) AnimatorComponent->SetBool("Melee", NPCAttackComponent->isMeleeAttack);
  // Order matters: the draw sets a role and ranges, the orders may override the role, and then the
  // attack range is copied and the spawn sequence started from the result.
  DrawHunterOrWatch();
  ApplyOrders();
  attackRangeAmt = attackRange;
  SetAnimState(kAnimIdle);
  if (!spawned) {
    // An enemy activated again may still have sequences from before, and two behaviour loops would
    // steer the same agent.
    StopAllSequences();
    StartSequence("SpawnNPC", SpawnNPC());
  }
  engine::Random& random = engine().random();
  Schedule("PlayAlertSound", random.Range(0.5f, 1.5f), [this] { PlayAlertSound(); });
  EnhanceDamage();
}

void AI::OnFirstFrame() {
  if (engine::SceneObject* manager = engine().Find(EnemyRoster::kObjectName)) {
    NPCMgrObj = manager;
    if (auto* roster = manager->GetComponent<EnemyRoster>()) {
      NPCRegistryComponent = roster;
      roster->Register(*this);
      // Counted after registering, so the size is this enemy's own place: the first gets 1.
      StaggerTicks(static_cast<int>(roster->Npcs.size()));
    }
  }
  // A second try, in case the camera rig was not there yet on activation.
  FindPlayer();
  agent = object().GetComponent<engine::NavAgent>();
  // The value is the chance to stay: at 0.3, a draw of 0.5 removes the enemy.
  if (engine().random().Value() > randomSpawnChance) engine().Destroy(&object());
}

// Sources are made once: a re-activation reuses them rather than piling up more.
void AI::CreateSources() {
  auto make = [this](float volume, float maxDistance) {
    auto* source = object().AddComponent<engine::AudioSource>();
    source->spatialBlend = 1;
    source->volume = volume;
    source->pitch = 1;
    source->maxDistance = maxDistance;
    source->rolloffMode = engine::RolloffMode::Linear;
    return source;
  };
  if (!footstepsFx) footstepsFx = make(1, 20);
  if (!vocalFx) vocalFx = make(vocalVol, 10);
}

void AI::FindPlayer() {
  engine::CameraRig* rig = engine::CameraRig::Find(engine());
  // Without a rig or player the earlier references are left as they are, so a failed lookup does
  // not undo a good one.
  if (!rig || !rig->playerObj) return;
  playerObj = rig->playerObj;
  playerTransform = rig->playerObj;
  if (engine::SceneObject* weapons = rig->weaponObj.Get())
    PlayerWeaponsComponent = weapons->GetComponentInChildren<engine::WeaponInventory>(true);
  FPSWalker = playerObj->GetComponent<engine::MovementController>();
}

void AI::FindCompanions() {
  NPCAttackComponent = object().GetComponent<NPCAttack>();
  CharacterDamageComponent = object().GetComponent<CharacterDamage>();
  std::vector<engine::Collider*> found;
  object().GetComponentsInChildren(found, true);
  // Inactive colliders are included, since IgnorePlayerContact goes through this list just once
  // per activation.
  colliders.assign(found.begin(), found.end());
}

void AI::DrawHunterOrWatch() {
  const GameManager& game = GameManager::Instance();
  // In this mode the role and ranges keep the values they were set up with.
  if (game.TDMMode) return;
  // Both conditions must hold: a draw of 0.75 makes a hunter on level 3, but on level 2 the enemy
  // stands watch whatever is drawn.
  if (engine().random().Value() > kHunterChance && game.currentLevelNumber >= kHunterFromLevel) {
    standWatch = false;
    huntPlayer = true;
    shootRange = 15;
    attackRange = 60;
    listenRange = 100;
  } else {
    standWatch = true;
    huntPlayer = false;
  }
}

void AI::ApplyOrders() {
  if (!orders) return;
  if (orders->huntPlayer) huntPlayer = true;
  if (orders->path) {
    waypointGroup = orders->path;
    walkOnPatrol = true;
    firstWaypoint = orders->firstWaypoint;
    // The draw may have set standWatch, and SpawnNPC would then ignore the path.
    standWatch = false;
  }
}

// ---- Spawn ----------------------------------------------------------------------------------

engine::Sequence AI::SpawnNPC() {
  co_await engine::Wait(0.1f);
  engine::NavAgent* nav = object().GetComponent<engine::NavAgent>();
  agent = nav;
  if (!nav) co_return;
  nav->SetEnabled(false);
  nav->SetEnabled(true); // placed on the mesh
  nav->SetSpeed(runSpeed);
  nav->SetAcceleration(kAgentAcceleration);
  if (!nav->isOnNavMesh()) {
    co_await engine::NextFrame();
    // The agent is read again through its reference because it may have been destroyed while the
    // sequence was suspended.
    if (!agent || !agent->isOnNavMesh()) {
      engine::log::Warn("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition "
                        "NPC closer to navmesh.");
      // No behaviour, footstep or yaw loop has been started at this point, so on a first spawn the
      // enemy stays passive.
      co_return;
    }
  }
  spawnTime = now();
  // These two loops outlive a change of role, so a repeated spawn must not start a second copy;
  // doubled footsteps would be heard.
  if (!IsSequenceRunning("PlayFootSteps")) StartSequence("PlayFootSteps", PlayFootSteps());
  if (objectWithAnims && objectWithAnims != &object() && !IsSequenceRunning("UpdateModelYaw"))
    StartSequence("UpdateModelYaw", UpdateModelYaw());
  if (huntPlayer && playerTransform) {
    factionNum = 2;
    target = playerTransform;
    // A quarter of the capsule: a height of 2 puts the aim 0.5 above the player's origin.
    targetEyeHeight = playerCapsuleHeight() * 0.25f;
    lastVisibleTargetPosition =
        playerTransform->transform.position() + playerTransform->transform.up() * targetEyeHeight;
    // Replaces the range from the draw, so a hunter does not give up over distance in normal play.
    // UpdateRange takes it over into attackRangeAmt.
    attackRange = kHunterAttackRange;
    StartSequence("AttackTarget", AttackTarget());
    speedAmt = runSpeed;
    TravelToPoint(playerTransform->transform.position());
    co_return;
  }
  engine::WaypointPath* path = waypointGroup.Get();
  // Orders count waypoints from 1. A value of 0 becomes -1, fails the range test and leads to
  // standing watch.
  const int first = firstWaypoint - 1;
  if (!standWatch && path && first >= 0 && first < path->count() && path->wayPoints()[first]) {
    curWayPoint = path->wayPoints()[first];
    speedAmt = runSpeed;
    startPosition = curWayPoint->transform.position();
    TravelToPoint(startPosition);
    StartSequence("Patrol", Patrol());
    co_return;
  }
  TravelToPoint(startPosition);
  StartSequence("StandWatch", StandWatch());
}

// ---- Common tick steps ----------------------------------------------------------------------

void AI::UpdateRange() { attackRangeAmt = now() < attackedTime + kAttackedWindow ? attackRange * 6 : attackRange; }

// Enemies never physically block the player.
void AI::IgnorePlayerContact() {
  // Does its work once per activation. Until the player is active and has a capsule it returns
  // without setting the flag, so the next tick tries again.
  if (collisionState || !playerObj || !playerObj->activeInHierarchy() || !hasPlayerCapsule()) return;
  auto* world = engine().GetSystem<engine::PhysicsWorld>();
  const engine::CapsuleMover* capsule = FPSWalker->capsule.Get();
  if (world)
    for (const auto& c : colliders)
      if (c) world->IgnoreCollision(*c, *capsule);
  collisionState = true;
}

// Perception; the roster may pick a target for the next tick when none is noticed.
engine::FrameWorkScope AI::ThinkingTime() { return {engine().frameTiming(), engine::FrameWork::AI}; }

bool AI::TargetNoticed() {
  const engine::FrameWorkScope thinking = ThinkingTime();
  // Has to run first, as it refreshes the flags tested below. Hearing alone is enough to report a
  // target, even one out of sight.
  CanSeeTarget();
  if ((target && targetVisible) || heardPlayer || heardTarget) return true;
  if (EnemyRoster* roster = NPCRegistryComponent.Get())
    roster->FindClosestTarget(object(), *this, transform().position(), attackRangeAmt, factionNum);
  return false;
}

void AI::Stop() {
  speedAmt = 0;
  if (agent) agent->SetStopped(true);
  SetSpeed(0);
  // Idle waits until the attack has finished and attackTime has passed, so the attack animation is
  // not cut short.
  if (attackFinished && now() > attackTime) SetAnimState(kAnimIdle);
}

void AI::FollowPlayerStep() {
  if (!playerTransform) return;
  const glm::vec3 player = playerTransform->transform.position();
  const float d = glm::distance(transform().position(), player);
  if (d <= pickNextDestDist) return Stop();
  // The band between one and two stopping distances keeps the enemy from flickering between gaits.
  // With a distance of 3 it stops within 3 and runs beyond 6; in between it keeps its speed until
  // 2 seconds after it last had to run.
  if (d > 2 * pickNextDestDist) {
    speedAmt = runSpeed;
    lastRunTime = now();
  } else if (now() - lastRunTime > 2) {
    speedAmt = walkSpeed;
  }
  TravelToPoint(player);
}

// ---- Stand watch and patrol -----------------------------------------------------------------

engine::Sequence AI::StandWatch() {
  while (true) {
    // A role change starts the next sequence and then ends this one, so two loops do not go on
    // steering the agent. Patrol does the same.
    if (huntPlayer) {
      StartSequence("SpawnNPC", SpawnNPC());
      co_return;
    }
    UpdateRange();
    IgnorePlayerContact();
    // The fight runs inside this await, and the watch carries on from here once it ends.
    if (TargetNoticed()) co_await AttackTarget();
    if (now() > attackTime) {
      // An order to move outranks following: the enemy first runs to startPosition, and without an
      // order it walks back there when it has strayed.
      if (!followPlayer || orderedMove) {
        if (glm::distance(transform().position(), startPosition) > pickNextDestDist) {
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          InitializeAnim();
          TravelToPoint(startPosition);
        } else if (!followPlayer) {
          Stop();
        }
      } else {
        InitializeAnim();
        FollowPlayerStep();
      }
    }
    // The first InitializeAnim call sets animInit, so the loop comes round on the next frame. The
    // second call clears it for good, and the loop settles into its normal tick.
    if (animInit)
      co_await engine::NextFrame();
    else
      co_await engine::Wait(TickWait());
  }
}

engine::Sequence AI::Patrol() {
  while (true) {
    if (huntPlayer) {
      StartSequence("SpawnNPC", SpawnNPC());
      co_return;
    }
    engine::WaypointPath* path = waypointGroup.Get();
    // Without a path or current point there is nothing to walk, so the enemy guards startPosition
    // instead.
    if (!curWayPoint || !path) {
      StartSequence("StandWatch", StandWatch());
      co_return;
    }
    const glm::vec3 p = curWayPoint->transform.position();
    const float d = glm::distance(transform().position(), p);
    const int i = path->IndexOf(curWayPoint->transform);
    const bool atLast = i == path->count() - 1;
    // The route is over at the last point of a one-time patrol, or on reaching the point of a
    // one-point path. startPosition moves there first, because that is the spot StandWatch returns
    // to.
    if (d < pickNextDestDist && ((patrolOnce && atLast) || path->count() == 1)) {
      speedAmt = 0;
      startPosition = p;
      StartSequence("StandWatch", StandWatch());
      co_return;
    }
    if (d < pickNextDestDist) {
      // A null pick keeps the current waypoint, so the patrol still has a goal.
      if (engine::SceneObject* next = PickNextWaypoint(*curWayPoint, i)) curWayPoint = next;
      if (spawned) walkOnPatrol = true;
    }
    UpdateRange();
    IgnorePlayerContact();
    if (TargetNoticed()) {
      co_await AttackTarget();
      co_await engine::Wait(TickWait());
      // The fight may have moved the enemy or changed its orders, so the position and distance
      // read above are out of date and the round starts afresh.
      continue;
    }
    if (now() > attackTime) {
      // Four cases: plain patrol heads for the waypoint; following alone trails the player; an
      // order together with following keeps to the waypoint; an order alone runs to startPosition
      // and ends in standing watch.
      if (!orderedMove && !followPlayer) {
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(p);
      } else if (!orderedMove) {
        FollowPlayerStep();
      } else if (followPlayer) {
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(p);
      } else if (glm::distance(transform().position(), startPosition) > pickNextDestDist) {
        speedAmt = runSpeed;
        TravelToPoint(startPosition);
      } else {
        Stop();
        StartSequence("StandWatch", StandWatch());
        co_return;
      }
    }
    co_await engine::Wait(TickWait());
  }
}

// Walks the path back and forth, with countBackwards holding the direction between calls. Three
// points are visited as 0, 1, 2, 1, 0, 1. Fewer than two points give null, which also keeps the
// count - 2 and index 1 lookups in range.
engine::SceneObject* AI::PickNextWaypoint(const engine::SceneObject&, int i) {
  const engine::WaypointPath* path = waypointGroup.Get();
  if (!path || path->count() < 2) return nullptr;
  const int count = path->count();
  if (!countBackwards) {
    if (i >= count - 1) {
      countBackwards = true;
      return path->wayPoints()[count - 2].Get();
    }
    return path->wayPoints()[i + 1].Get();
  }
  if (i <= 0) {
    countBackwards = false;
    return path->wayPoints()[1].Get();
  }
  return path->wayPoints()[i - 1].Get();
}

// ---- Steering -------------------------------------------------------------------------------

void AI::TravelToPoint(const glm::vec3& position) {
  if (!attackFinished) return;
  const engine::FrameWorkScope thinking = ThinkingTime(); // the path request
  engine::NavAgent* nav = agent.Get();
  if (!nav || !nav->isActiveAndEnabled()) return;
  // The destination comes before SetSpeed, which wants a path or a pending one before it picks
  // walk or run and would otherwise choose idle.
  nav->SetDestination(position);
  nav->SetStopped(false);
  nav->SetSpeed(speedAmt);
  SetSpeed(speedAmt);
}

// Fighters made on one frame would all decide on one frame, every tick: their path searches and
// sight rays land together. The n-th of the roster starts its ticks a golden-ratio share of a
// tick late, which spreads any number of them evenly over the tick.
void AI::StaggerTicks(int rosterPlace) {
  constexpr float kGolden = 0.618034f;
  const float share = static_cast<float>(rosterPlace) * kGolden;
  // The fraction spreads the places out: place 1 waits 0.618 of a tick, place 2 (1.236) 0.236 and
  // place 3 (1.854) 0.854.
  tickPhase_ = (share - std::floor(share)) * kTick;
}

// The exchange empties the phase, so the offset lengthens one wait and later ticks keep the same
// spacing.
float AI::TickWait() { return kTick + std::exchange(tickPhase_, 0.f); }

// Changes the animation and step interval but not the agent's speed. Exactly walkSpeed counts as
// walking. An interval of -1 silences the footsteps and tells UpdateModelYaw that the enemy stands
// still.
void AI::SetSpeed(float speed) {
  const engine::NavAgent* nav = agent.Get();
  const bool hasPath = nav && (nav->hasPath() || nav->pathPending());
  if (speed > walkSpeed && hasPath) {
    SetAnimState(kAnimRun);
    stepInterval = runStepTime;
  } else if (speed > 0 && hasPath) {
    SetAnimState(kAnimWalk);
    stepInterval = walkStepTime;
  } else {
    if (attackFinished && now() > attackTime) SetAnimState(kAnimIdle);
    stepInterval = -1;
  }
}

void AI::SetAnimState(int state) {
  if (engine::Animator* animator = AnimatorComponent.Get()) animator->SetInteger("AnimState", state);
}

void AI::InitializeAnim() {
  if (animInit || animInitialized) {
    animInit = false;
  } else {
    animInit = true;
    animInitialized = true;
  }
}

// One turn runs at a time and a new one replaces it. A stopped turn does not reach its own
// clean-up, so `turning` may stay set until the replacement ends.
void AI::StartTurn(const glm::vec3& position, float rotationSpeed, float turnTimer, bool attacking) {
  // Stopped by its handle: a stop by name walks a copy of the component's sequences.
  if (IsSequenceRunning(turn_)) StopSequence(turn_);
  turn_ = StartSequence("RotateTowards", RotateTowards(position, rotationSpeed, turnTimer, attacking));
}

// The position is taken by value because the sequence lives on across frames, when a reference to
// the caller's argument could dangle. The turn ends after turnTimer seconds or on cancelRotate,
// whether or not it has come round.
engine::Sequence AI::RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  const float start = now();
  SetSpeed(0);
  if (agent) agent->SetStopped(true);
  while (now() - start < turnTimer && !cancelRotate) {
    turning = true;
    // Three aims: in pursuit the player's lean point, in an attack the live target as it moves,
    // otherwise the fixed position. The last two also overwrite lastVisibleTargetPosition.
    if (pursueTarget) {
      if (FPSWalker && FPSWalker->leanObj) position = FPSWalker->leanObj->transform.position();
    } else if (attacking && target && (targetIsPlayerBody() || targetIsLiveEnemy())) {
      lastVisibleTargetPosition = targetPoint();
    } else {
      lastVisibleTargetPosition = position;
    }
    const glm::vec3 look = pursueTarget ? position : lastVisibleTargetPosition;
    const float dx = look.x - transform().position().x, dz = look.z - transform().position().z;
    if (dx == 0 || dz == 0) break;
    const glm::quat wanted = glm::angleAxis(std::atan2(dx, dz), glm::vec3(0, 1, 0));
    // A share of the remaining angle, so the turn slows as it closes in: speed 10 at 0.016 seconds
    // covers 16 percent a frame. The cap stops a long frame from overshooting.
    const float t = std::min(1.f, rotationSpeed * engine().time().deltaTime);
    const glm::vec3 forward = glm::slerp(transform().rotation(), wanted, t) * glm::vec3(0, 0, 1);
    // Only the yaw is kept: an enemy never leans into its turn.
    transform().SetRotation(glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0, 1, 0)));
    co_await engine::NextFrame();
  }
  turning = false;
  // Cleared so that a cancel that ended this turn does not end the next one as well.
  cancelRotate = false;
}

engine::Sequence AI::UpdateModelYaw() {
  while (objectWithAnims) {
    const float wanted = stepInterval > 0 ? movingYaw : idleYaw;
    // At most 180 degrees a second, so a change of 90 takes half a second. Clamping to the step
    // also lands exactly on the wanted yaw.
    const float step = 180 * engine().time().deltaTime;
    yawAmt += std::clamp(wanted - yawAmt, -step, step);
    // Once settled the turn stays put: rewriting it would mark the whole model moved every frame.
    engine::Transform& model = objectWithAnims->transform;
    const glm::quat turn = glm::normalize(engine::Transform::Euler({0, yawAmt, 0}));
    if (model.localRotation() != turn) model.SetLocalRotation(turn);
    co_await engine::NextFrame();
  }
}

engine::Sequence AI::PlayFootSteps() {
  while (true) {
    if (!footSteps.empty() && stepInterval > 0 && footstepsFx) {
      footstepsFx->pitch = 1;
      footstepsFx->PlayOneShot(footSteps[engine().random().Range(0, static_cast<int>(footSteps.size()))]);
      // The interval is read when a step sounds, so a change of gait is heard from the step after
      // this wait.
      co_await engine::Wait(stepInterval);
    } else {
      co_await engine::NextFrame();
    }
  }
}

// ---- Outside commands -----------------------------------------------------------------------

void AI::PlayAlertSound() {
  const GameManager& game = GameManager::Instance();
  if (!game.GameStoped && !game.TDMMode) SoundManager::instance().PlayEnemyAlertSound(false);
  // Activation and repositioning both schedule under this name, so a request still waiting is
  // dropped once the sound has had its turn.
  CancelScheduled("PlayAlertSound");
}

void AI::RePositionEnemy(const engine::Transform& pos, bool statrPos) {
  const glm::vec3 to = statrPos ? startPosition : pos.position();
  // On the mesh the agent itself is moved, as it keeps its own position and could pull a directly
  // moved transform back.
  if (engine::NavAgent* nav = agent.Get(); nav && nav->isOnNavMesh())
    nav->Warp(to);
  else
    transform().SetPosition(to);
  target.Reset();
  Schedule("PlayAlertSound", engine().random().Range(1.5f, 5.f), [this] { PlayAlertSound(); });
  attackRangeAmt = attackRange;
  SetAnimState(kAnimIdle);
  timeout = 0;
  attackedTime = -16;
}

// Sets the goal without moving: the loops read startPosition on their next tick. With runToPos
// false, a standing enemy walks there, while one on patrol keeps to its route.
void AI::GoToPosition(const glm::vec3& position, bool runToPos) {
  startPosition = position;
  orderedMove = runToPos;
  cancelRotate = true;
}

bool AI::jokeRunning() const { return jokeFx && now() < jokePlaying + jokeFx->length(); }

void AI::PlayVoice(const engine::AudioClipPtr& clip, float volume) {
  engine::AudioSource* voice = vocalFx.Get();
  if (!voice || !clip) return;
  voice->clip = clip;
  voice->pitch = engine().random().Range(0.94f, 1.f);
  voice->spatialBlend = 1;
  voice->volume = volume;
  voice->Play();
}

void AI::PlayReply(const engine::AudioClipPtr& a, const engine::AudioClipPtr& b) {
  // Replies share one source with the joke and would cut it off, so they are skipped while it
  // plays.
  if ((!a && !b) || jokeRunning()) return;
  const engine::AudioClipPtr& pick = engine().random().Value() > 0.5f ? a : b;
  // If the drawn clip is missing, the other one is used; the test above made sure that one exists.
  PlayVoice(pick ? pick : (a ? a : b), vocalVol);
}

void AI::CommandNPC() {
  if (factionNum != 1 || !followOnUse) return;
  // Half a second between toggles, so rapid presses do not flip the order back and forth. They
  // still reach the joke counter below.
  if (now() - commandedTime > 0.5f) {
    orderedMove = false;
    cancelRotate = false;
    commandedTime = now();
    if (attackFinished && !turning && playerTransform) StartTurn(playerTransform->transform.position(), 10, 2, false);
    if (followPlayer) {
      PlayReply(stayFx1, stayFx2);
      // On being told to stay, the enemy guards the spot where it stands and not its old post.
      startPosition = transform().position();
      followPlayer = false;
    } else {
      PlayReply(followFx1, followFx2);
      followPlayer = true;
    }
  }
  if (!jokeFx) return;
  // Counts presses less than half a second apart; a longer pause starts over. With jokeActivate at
  // 3, the first press sets the time and the next four bring the count to 4, so the fifth plays
  // the joke.
  if (jokeCount == 0 && talkedTime == 0) {
    talkedTime = now();
  } else if (now() - talkedTime < 0.5f) {
    ++jokeCount;
    talkedTime = now();
  } else {
    jokeCount = 0;
    talkedTime = now();
  }
  if (jokeCount > jokeActivate) {
    const bool second = jokeFx2 && engine().random().Value() <= 0.5f;
    PlayVoice(second ? jokeFx2 : jokeFx, vocalVol);
    jokePlaying = now();
    jokeCount = 0;
  }
}

void AI::ChangeFaction(int factionChange) {
  // The old target may belong to the new faction, so it has to be chosen again.
  target.Reset();
  factionNum = factionChange;
}

// Keeps lastVisibleTargetPosition, so targetPoint still has somewhere to look; ResetTarget2 clears
// that too.
void AI::ResetTarget() {
  target.Reset();
  TargetAIComponent.Reset();
  targetVisible = false;
  heardTarget = false;
}

void AI::ResetTarget2() {
  // Must be cleared as well, or StandWatch and Patrol would go straight back to hunting.
  huntPlayer = false;
  ResetTarget();
  lastVisibleTargetPosition = glm::vec3(0);
}

// The level-based strengthening: `high` from level 41, `low` on levels 31 to 40, none below.
static float LevelBonus(float high, float low) {
  const int n = GameManager::Instance().currentLevelNumber;
  return n > 40 ? high : n > 30 ? low : 0;
}

void AI::EnhanceDamage() {
  if (NPCAttack* attack = NPCAttackComponent.Get()) attack->damage += LevelBonus(2, 1);
}

void AI::EnhanceHealth() {
  // Added to the current hit points: 100 on level 35 becomes 110, and on level 41 it becomes 120.
  if (CharacterDamage* health = CharacterDamageComponent.Get()) health->hitPoints += LevelBonus(20, 10);
}

} // namespace enemies
