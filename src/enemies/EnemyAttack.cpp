// The fighting side of the behaviour controller: the attack loop, which chases, turns, aims and
// fires while a target is seen or heard and gives up 6 seconds after losing it, and the shot cycle.

#include "enemies/AI.h"

#include "enemies/NPCAttack.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kit/MovementController.h"
#include "platform/nav/NavAgent.h"

#include <cmath>

namespace enemies {

namespace {
constexpr float kLevelSettleTime = 1; // no attack in the first second of a level
// Largest random addition to the recovery after a shot, in seconds.
constexpr float kShotRecoverExtra = 0.75f;
constexpr float kTurnSpeed = 20, kTurnTime = 2;

// Degrees between the enemy's facing and the horizontal direction to `point`.
float AngleTo(const engine::Transform& self, const glm::vec3& eye, const glm::vec3& point) {
  glm::vec3 to = point - eye;
  to.y = 0;
  glm::vec3 forward = self.forward();
  forward.y = 0;
  // A point straight above or below has no horizontal direction; it counts as faced, so it passes
  // the shootAngle test.
  if (glm::length(to) < 1e-5f || glm::length(forward) < 1e-5f) return 0;
  const float c = glm::dot(glm::normalize(to), glm::normalize(forward));
  // Rounding can lift the dot product of two unit vectors just past 1, where acos would return
  // NaN.
  return glm::degrees(std::acos(std::clamp(c, -1.f, 1.f)));
}
} // namespace

engine::Sequence AI::AttackTarget() {
  while (true) {
    if (engine().time().timeSinceLevelLoad < kLevelSettleTime) co_await engine::Wait(kLevelSettleTime);
    // RagDollDie disables the AI of a dead enemy, and this is how its attackers let go of it.
    // Clearing damaged lets the next hit pick a new target.
    if (!target || (TargetAIComponent && !TargetAIComponent->enabled() && !huntPlayer)) {
      damaged = heardPlayer = heardTarget = false;
      timeout = 0;
      TargetAIComponent.Reset();
      co_return;
    }
    engine::Random& random = engine().random();
    const float t = now();
    // A taunt waits until the alert sound has played, and the alert restarts lastTauntTime, so the
    // first taunt comes at least tauntDelay later.
    if (t > lastTauntTime + tauntDelay && random.Value() < tauntChance && (alertTaunt || alertSnds.empty()) &&
        !tauntSnds.empty()) {
      PlayVoice(tauntSnds[random.Range(0, static_cast<int>(tauntSnds.size()))], tauntVol);
      lastTauntTime = t;
    }
    if (!alertTaunt && !alertSnds.empty()) {
      PlayVoice(alertSnds[random.Range(0, static_cast<int>(alertSnds.size()))], alertVol);
      lastTauntTime = t;
      alertTaunt = true;
    }
    const float d = glm::distance(transform().position(), target->transform.position());
    // A hunter heads for the player's current position on each pass and skips the range check, so
    // distance does not make it give up.
    if (huntPlayer) {
      InitializeAnim();
      if (playerTransform) {
        target = playerTransform;
        speedAmt = runSpeed;
        TravelToPoint(playerTransform->transform.position());
      }
    } else {
      if ((heardPlayer && (targetIsPlayerBody() || targetIsLeanPoint())) || heardTarget) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget(lastVisibleTargetPosition);
      }
      if (d > attackRangeAmt) {
        target.Reset();
        speedAmt = walkSpeed;
        co_return;
      }
    }
    // Written on each pass before the sight test, so in spite of its name it also follows a target
    // that is hidden.
    if (pursueTarget && FPSWalker && FPSWalker->leanObj)
      lastVisibleTargetPosition = FPSWalker->leanObj->transform.position();
    else
      lastVisibleTargetPosition = targetPoint();
    CanSeeTarget();
    if (targetVisible) {
      // Each sighting moves the deadline: with a search time of 6, a target last seen at 20 is
      // dropped after 26.
      timeout = now() + kSearchTime;
      if (d > shootRange) {
        if (!huntPlayer) SearchTarget(lastVisibleTargetPosition);
      } else {
        if (!turning) StartTurn(lastVisibleTargetPosition, kTurnSpeed, kTurnTime, true);
        speedAmt = 0;
        SetSpeed(0);
        if (agent) agent->SetSpeed(0);
      }
      InitializeAnim();
      speedAmt = runSpeed;
      const float angle = AngleTo(transform(), eyePoint(), lastVisibleTargetPosition);
      if (d < shootRange && angle < shootAngle) {
        if (attackFinished) {
          // Waiting here holds the whole loop, including its steering, until the shot cycle is
          // over.
          co_await Shoot();
        } else {
          speedAmt = 0;
          SetSpeed(0);
          if (agent) agent->SetStopped(true);
        }
      }
    } else if (!huntPlayer && attackFinished) {
      if (now() > timeout) {
        heardPlayer = heardTarget = alertTaunt = false;
        speedAmt = 0;
        SetSpeed(0);
        if (agent) agent->SetStopped(true);
        target.Reset();
        co_return;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      SetSpeed(runSpeed);
      SearchTarget(lastVisibleTargetPosition);
    }
    // One of these waits has to be reached on each pass that goes on, or the endless loop would
    // never hand control back to the engine.
    if (animInit)
      co_await engine::NextFrame();
    else
      co_await engine::Wait(TickWait());
  }
}

// attackFinished stays false for the whole cycle. With a delayShootTime of 0.3 and a shotDuration
// of 0.5 the weapon fires at 0.3, the second wait lasts 0.8 to 1.55, and the cycle ends between
// 1.1 and 1.85 seconds.
engine::Sequence AI::Shoot() {
  attackFinished = false;
  speedAmt = 0;
  SetSpeed(0);
  if (agent) agent->SetStopped(true);
  SetAnimState(kAnimAttack);
  if (engine::Animator* animator = AnimatorComponent.Get()) animator->SetTrigger("Attack");
  co_await engine::Wait(delayShootTime);
  if (NPCAttack* weapon = NPCAttackComponent.Get()) weapon->Fire();
  if (cancelAttackTaunt && vocalFx) vocalFx->Stop();
  attackTime = now() + kPostShotHold;
  co_await engine::Wait(delayShootTime + engine().random().Range(shotDuration, shotDuration + kShotRecoverExtra));
  attackFinished = true;
  SetAnimState(kAnimIdle);
}

} // namespace enemies
