/*
 * Takes hits on a character and carries out its death. ApplyDamage lets Retaliate pick a target,
 * lowers hitPoints, refreshes the bar and records the hit in attackerPos2, attackDir2 and
 * explosionCheck, which the death push reads. At zero the size of bodies decides: two or more go
 * to RagDollDie, fewer to Die and a spawned corpse. RagDollDie sets ragdollActive, OnFrame then
 * frees the bones, and ApplyForce pushes them after a short wait. In team deathmatch TMDDie runs
 * first and refills a fighter's hitPoints, and the two death methods stop after their sound.
 */
#include "enemies/CharacterDamage.h"

#include "enemies/AI.h"
#include "enemies/EnemyRoster.h"
#include "enemies/EnemyWaveSpawner.h"
#include "enemies/NPCAttack.h"
#include "enemies/RagdollBody.h"
#include "enemies/TeamDeathmatchFighter.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kit/ArrowProjectile.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/CorpseRemover.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "player/FPSPlayer.h"
#include "player/WeaponBehavior.h"
#include "state/GameManager.h"

namespace enemies {

namespace {
constexpr glm::vec3 kWorldUp{0, 1, 0};
// Seconds between a ragdoll death and its push. It gives OnFrame time to make the bodies
// non-kinematic, since a force does not move a kinematic body.
constexpr float kForceDelay = 0.02f;

// Tries the weapon inventory's link first, then the component on playerObj. The result is null
// without an AI or when both ways fail, so callers have to test it.
FPSPlayer* PlayerOf(const AI* ai) {
  if (!ai) return nullptr;
  if (const engine::WeaponInventory* inventory = ai->PlayerWeaponsComponent.Get())
    if (FPSPlayer* player = inventory->FPSPlayerComponent.Get()) return player;
  return ai->playerObj ? ai->playerObj->GetComponent<FPSPlayer>() : nullptr;
}

// Unit vector from `point` toward `from`, so a push along it drives `from` away. With `from` at
// (3, 0, 4) and `point` at the origin the length is 5 and the result (0.6, 0, 0.8). Points that
// coincide give straight up instead of a division by zero.
glm::vec3 Away(const glm::vec3& from, const glm::vec3& point) {
  const glm::vec3 d = from - point;
  const float length = glm::length(d);
  return length > 1e-5f ? d / length : kWorldUp;
}

// Accepts null and does nothing when the state already matches, so unset links can be passed
// without a test.
void SetActive(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->SetActive(active);
}
} // namespace

// ---- Activation and the ragdoll hand-over -------------------------------------------------

void CharacterDamage::OnActivate() {
  RemoveBodyComponent = object().GetComponent<engine::CorpseRemover>();
  // The remover stays off while the character lives; RagDollDie and Die set it again from
  // removeBody.
  if (removeBody && RemoveBodyComponent) RemoveBodyComponent->SetEnabled(false);
  if (!AIComponent) AIComponent = object().GetComponent<AI>();
  initialHitPoints = GameManager::Instance().TDMMode ? 2 * hitPoints : hitPoints;
  std::vector<engine::Rigidbody*> found;
  object().GetComponentsInChildren(found, true);
  bodies.assign(found.begin(), found.end());
  LinkBodyParts();
}

// The limbs name this enemy, wherever its object sits in the scene.
void CharacterDamage::LinkBodyParts() {
  std::vector<engine::BodyPartCollider*> parts;
  object().GetComponentsInChildren(parts, true);
  for (engine::BodyPartCollider* part : parts) {
    part->owner = &object();
    part->SetEnemy(this);
  }
}

// ragdollActive is the wish and ragdollState tells whether the animation holds the bones. Both
// start false, so the first frame makes the bodies kinematic and sets ragdollState. A death makes
// both true, and the second branch lets go once. The two remaining combinations are the steady
// states, animated and limp, where nothing runs. Clearing ragdollActive on a limp body brings the
// animated state back.
void CharacterDamage::OnFrame() {
  if (bodies.size() < 2) return;
  if (!ragdollActive && !ragdollState) {
    for (const auto& body : bodies)
      if (body) body->SetKinematic(true);
    if (AI* ai = AIComponent.Get(); ai && ai->AnimatorComponent) ai->AnimatorComponent->SetEnabled(true);
    SetActive(guninEnemyHand.Get(), true);
    if (gunInst) engine().Destroy(gunInst.Get());
    ragdollState = true;
  } else if (ragdollActive && ragdollState) {
    HandOverBones();
    ragdollState = false;
  }
}

// The animator goes off before the bodies are freed, because it would otherwise keep writing its
// pose over the physics.
void CharacterDamage::HandOverBones() {
  AI* ai = AIComponent.Get();
  if (ai && ai->AnimatorComponent) ai->AnimatorComponent->SetEnabled(false);
  auto* world = engine().GetSystem<engine::PhysicsWorld>();
  // The pairs are ignored before the bodies turn dynamic, so the falling limbs and the player's
  // capsule do not shove each other. The dereference of FPSWalker and its capsule rests on
  // hasPlayerCapsule().
  if (ai && world && ai->playerObj && ai->playerObj->activeInHierarchy() && ai->hasPlayerCapsule()) {
    const engine::CapsuleMover& capsule = *ai->FPSWalker->capsule;
    for (const auto& c : ai->colliders)
      if (c) world->IgnoreCollision(*c, capsule);
  }
  // A body that knows how to fall hands its limbs over itself; plain bodies just drop.
  if (auto* ragdoll = object().GetComponentInChildren<RagdollBody>(true))
    ragdoll->GoLimp(glm::vec3(0), transform().position());
  for (const auto& body : bodies)
    if (body) body->SetKinematic(false);
  SetActive(guninEnemyHand.Get(), false);
}

// Turns false for a ragdoll, since RagDollDie disables the AI, and is false without an AI too.
bool CharacterDamage::behaviourEnabled() const {
  const AI* ai = AIComponent.Get();
  return ai && ai->enabled();
}

// ---- Damage -------------------------------------------------------------------------------

void CharacterDamage::ApplyExplosionDamage(float damage, const glm::vec3& blastPos, engine::Transform& source) {
  // The blast centre doubles as the attacker's position, so the death push runs away from it. With
  // isPlayer false there is no floating number and no slow motion, but PayAndReport still pays
  // because isExplosion is true.
  ApplyDamage(damage, Away(transform().position(), blastPos), blastPos, &source, false, true, nullptr, nullptr, 0);
}

void CharacterDamage::ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                                  engine::Transform* attacker, bool isPlayer, bool isExplosion,
                                  const engine::AudioClipPtr& headShot, engine::Rigidbody* hitBody, float bodyForce) {
  // A body at zero can still be struck; leaving here keeps its death and reward from running a
  // second time.
  if (hitPoints <= 0) return;
  // Has to run before the subtraction, as it judges the bar that earlier hits left. With a full
  // scale of 100 and hits of 30 it sees 1.0, 0.7 and 0.4, so the third hit turns the enemy.
  Retaliate(attacker, isPlayer, isExplosion);
  // This test uses the plain damage, and a backstab can still kill inside LoseHitPoints. At 100
  // hit points and 10 damage, 90 passes the test, then 320 is taken and hitPoints ends at -220,
  // which the check further down treats as a death.
  if (hitPoints - damage > 0) {
    LoseHitPoints(damage);
  } else {
    hitPoints = 0;
  }
  ReHealEnemyHealth();
  AI* ai = AIComponent.Get();
  if (isPlayer)
    if (FPSPlayer* player = PlayerOf(ai); player && player->weaponObj)
      if (auto* effects = player->weaponObj->GetComponent<engine::ImpactEffects>()) {
        // The number shown is the held weapon's own damage when there is one, not the amount
        // passed in.
        const WeaponBehavior* weapon = player->WeaponBehaviorComponent.Get();
        effects->TriggerFloatingDamage(guninEnemyHand ? guninEnemyHand : engine::Ref<engine::SceneObject>(&object()),
                                       weapon ? weapon->damage : damage);
      }
  attackerPos2 = attackerPos;
  attackDir2 = attackDir;
  explosionCheck = isExplosion;
  if (ai) ai->attackedTime = ai->now();
  EnemyHitReaction();
  if (hitPoints > 0) return;

  const GameManager& game = GameManager::Instance();
  // May bring the character back with full hit points, so nothing after this line can use
  // hitPoints to tell that a death happened.
  if (game.TDMMode) TMDDie();
  if (ai && ai->vocalFx) ai->vocalFx->Stop();
  if (engine().random().Value() <= sloMoDeathChance && isPlayer)
    if (FPSPlayer* player = PlayerOf(ai)) player->ActivateBulletTime(sloMoDeathTime);
  if (bodies.size() < 2)
    Die();
  else if (!ragdollActive)
    RagDollDie(hitBody, bodyForce);
  // Die may already have called Destroy on this object or its parent, yet this call still reads
  // its members, so Destroy must not free them at once.
  PayAndReport(isPlayer, isExplosion, headShot);
}

// A hit under 65 % of the bar turns a calm enemy on its attacker, once.
void CharacterDamage::Retaliate(engine::Transform* attacker, bool isPlayer, bool isExplosion) {
  AI* ai = AIComponent.Get();
  // The damaged flag stays set until AttackTarget finds its target gone and clears it; after that
  // a hit can turn the enemy again.
  if (!ai || ai->damaged || ai->huntPlayer || hitPoints / initialHitPoints >= kRetaliateBelow || !attacker ||
      isExplosion)
    return;
  if (isPlayer) {
    if (ai->ignoreFriendlyFire || !ai->playerTransform) return;
    ai->target = ai->playerTransform;
    ai->targetEyeHeight = ai->playerCapsuleHeight() * 0.25f;
    ai->playerAttacked = true;
    // A leftover link to another AI would make AttackTarget drop the player as soon as that AI is
    // disabled.
    ai->TargetAIComponent.Reset();
    ai->damaged = true;
    return;
  }
  AI* other = attacker->object().GetComponent<AI>();
  // Fire from the same faction leaves damaged false, so a later hit from the other side can still
  // turn this enemy.
  if (!other || other->factionNum == ai->factionNum) return;
  ai->target = &other->object();
  ai->TargetAIComponent = other;
  ai->targetEyeHeight = other->eyeHeight;
  ai->damaged = true;
}

void CharacterDamage::LoseHitPoints(float damage) {
  AI* ai = AIComponent.Get();
  FPSPlayer* player = PlayerOf(ai);
  const WeaponBehavior* weapon = player && player->PlayerWeaponsComponent
                                     ? player->PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.Get()
                                     : nullptr;
  const bool melee = weapon && (weapon->meleeSwingDelay > 0 || weapon->meleeActive);
  if (ai && ai->playerIsBehind && melee) {
    hitPoints -= kBackstabMultiplier * damage;
    // Needs no null test: melee is true only if a weapon was found through a non-null player.
    if (sloMoBackstab) player->ActivateBulletTime(sloMoBackstabTime);
  } else {
    hitPoints -= damage;
  }
  onHit.Fire();
}

// Without an AI the character is no team mate, so its death can still pay.
bool CharacterDamage::teamMate() const {
  const AI* ai = AIComponent.Get();
  return ai && ai->factionNum == 1;
}

// Every enemy death counts for the level, whoever caused it; only the player's kills (and blasts)
// pay, and a team mate's death pays nothing.
void CharacterDamage::PayAndReport(bool isPlayer, bool isExplosion, const engine::AudioClipPtr& headShot) {
  if (teamMate()) return;
  AI* ai = AIComponent.Get();
  EnemyRoster* roster = ai ? ai->NPCRegistryComponent.Get() : nullptr;
  if (!roster) roster = FindRoster(engine());
  if (isPlayer || isExplosion) {
    GameManager& game = GameManager::Instance();
    FPSPlayer* player = PlayerOf(ai);
    int reward = kKillReward;
    engine::Hooks<>* hook = &onNormalDie;
    // The clip doubles as the head shot flag: null means an ordinary kill worth 50, any clip one
    // worth 100.
    if (headShot) {
      engine::PositionalAudio::PlayClipAt(engine(), headShot, transform().position(), 0.7f, 0, 1, 1, 500);
      if (player) player->DisplayEnemyHitEffectUi(true);
      game.headShot += 1;
      reward = kHeadShotReward;
      hook = &onHeadShotDie;
    } else if (player) {
      player->DisplayEnemyHitEffectUi(false);
    }
    game.SetCoins(reward);
    if (roster) roster->onCoinsCredited.Fire(reward);
    hook->Fire();
  }
  if (roster && ai) roster->onEnemyKilled.Fire(*ai);
}

// ---- Hit reaction and health bar ----------------------------------------------------------

void CharacterDamage::EnemyHitReaction() {
  // `hit` works as a gate. It closes here and ExitEnemyHitReaction opens it 0.2 seconds later, so
  // hits in between neither restart nor lengthen the flinch.
  if (!hit) return;
  AI* ai = AIComponent.Get();
  if (ai && ai->AnimatorComponent) ai->AnimatorComponent->SetLayerWeight(1, 1);
  hit = false;
  Schedule("ExitEnemyHitReaction", kHitReactionTime, [this] { ExitEnemyHitReaction(); });
}

void CharacterDamage::ExitEnemyHitReaction() {
  hit = true;
  AI* ai = AIComponent.Get();
  if (ai && ai->AnimatorComponent) {
    ai->AnimatorComponent->SetLayerWeight(1, 0);
    ai->AnimatorComponent->SetBool("hitting", false);
  }
  // When called before the timer is due, this drops the pending call, which could otherwise cut
  // the next flinch short.
  CancelScheduled("ExitEnemyHitReaction");
}

void CharacterDamage::ReHealEnemyHealth() {
  engine::Image* bar = enemyHealthBar.Get();
  if (!bar) return;
  // 45 hit points on a scale of 100 fill 0.45 of the bar; a scale of zero shows it empty instead
  // of dividing by zero.
  bar->fillAmount = initialHitPoints > 0 ? hitPoints / initialHitPoints : 0;
  engine::SceneObject* holder = bar->object().parent() ? bar->object().parent() : &bar->object();
  // One percent or less counts as empty, so a character with half a point of 100 left is alive
  // with its bar hidden. A refill in TMDDie shows the holder again.
  if (bar->fillAmount <= 0.01f)
    SetActive(holder, false);
  else if (!bar->object().activeInHierarchy())
    SetActive(holder, true);
}

// ---- Deaths -------------------------------------------------------------------------------

void CharacterDamage::PlayDieSound() {
  if (dieSound) engine::PositionalAudio::PlayClipAt(engine(), dieSound, transform().position(), 1, 1, 1, 1, 500);
}

// A spawned character must also leave its spawner's books; others leave just the roster. Without
// an AI there is nothing to take out.
void CharacterDamage::Unregister() {
  AI* ai = AIComponent.Get();
  if (!ai) return;
  if (EnemyRoster* roster = ai->NPCRegistryComponent.Get()) roster->UnregisterNPC(*ai);
  if (ai->spawned)
    if (EnemyWaveSpawner* spawner = ai->NPCSpawnerComponent.Get()) spawner->UnregisterSpawnedNPC(*ai);
}

void CharacterDamage::RagDollDie(engine::Rigidbody*, float) {
  PlayDieSound();
  // The fighter lives on in this mode, so its registration, AI and bones stay untouched.
  if (GameManager::Instance().TDMMode) return;
  Unregister();
  AI* ai = AIComponent.Get();
  if (ai && ai->AnimatorComponent) ai->AnimatorComponent->SetEnabled(false);
  ragdollActive = true;
  if (NPCAttack* attack = ai ? ai->NPCAttackComponent.Get() : nullptr) {
    // Switched off by hand so that a flash lit at the moment of death does not stay on the body.
    if (attack->muzzleFlash) attack->muzzleFlash->SetEnabled(false);
    attack->SetEnabled(false);
  }
  if (ai) {
    // Stops a running attack loop or shot cycle from steering or firing a dead body. The agent
    // goes off as well, because physics moves the body from now on.
    ai->StopAllSequences();
    if (ai->agent) ai->agent->SetEnabled(false);
    ai->SetEnabled(false);
  }
  // Runs on this component, not on the AI, whose sequences have just been stopped.
  StartSequence("ApplyForce", ApplyForce(nullptr));
  if (engine::CorpseRemover* remover = RemoveBodyComponent.Get()) {
    remover->SetEnabled(removeBody);
    remover->bodyStayTime = bodyStayTime;
  }
}

engine::Sequence CharacterDamage::ApplyForce(engine::Rigidbody*) {
  co_await engine::Wait(kForceDelay);
  engine::Random& random = engine().random();
  const glm::vec3 position = transform().position();
  if (explosionCheck) {
    // Aiming from 2.5 below the blast adds lift. A body 3 away at the blast's height gets (3, 2.5)
    // normalized, about 0.77 outward and 0.64 up. Each limb draws its own strength, and
    // VelocityChange ignores mass, so light and heavy limbs gain speed alike.
    const glm::vec3 direction = Away(position, attackerPos2 - kWorldUp * 2.5f);
    for (const auto& body : bodies)
      if (body) body->AddForce(direction * random.Range(2.5f, 4.5f), engine::ForceMode::VelocityChange);
    co_return;
  }
  // Thrown away from a point 8 m beside or below the shooter, so falls differ.
  const float r = random.Value();
  const glm::vec3 right = transform().right(), up = transform().up();
  // The sides are the victim's own axes. About 30 % of deaths push from its left, 25 % from its
  // right and 45 % from below. In the last case a shooter 6 away on level ground gives (6, 8) /
  // 10, so 0.6 back and 0.8 up.
  const glm::vec3 from = r > 0.7f    ? attackerPos2 - right * 8.f
                         : r > 0.45f ? attackerPos2 + right * 8.f
                                     : attackerPos2 - up * 8.f;
  const glm::vec3 direction = Away(position, from);
  for (const auto& body : bodies)
    if (body) body->AddForce(direction * random.Range(10.f, 15.f), engine::ForceMode::VelocityChange);
}

void CharacterDamage::Die() {
  PlayDieSound();
  if (GameManager::Instance().TDMMode) return;
  Unregister();
  AI* ai = AIComponent.Get();
  if (ai) {
    if (ai->agent) ai->agent->SetStopped(true);
    ai->StopAllSequences();
  }
  // Without a corpse template the body stays in the scene, unregistered and with its agent and AI
  // sequences stopped.
  if (deadReplacement.empty()) return;
  // Arrows stuck in the enemy fall where it stood.
  std::vector<engine::ArrowProjectile*> arrows;
  object().GetComponentsInChildren(arrows, true);
  // Detached before the Destroy below, which would take children along. They were gathered in a
  // list first because detaching changes the hierarchy being searched.
  for (engine::ArrowProjectile* arrow : arrows) arrow->transform().SetParent(nullptr, true);
  dead = engine().Spawn(deadReplacement, transform().position(), transform().rotation());
  if (!dead) return;
  // From here the link means the corpse's remover, since this object is about to go.
  RemoveBodyComponent = dead->GetComponent<engine::CorpseRemover>();
  CopyTransformsRecurse(transform(), dead->transform);
  auto* world = engine().GetSystem<engine::PhysicsWorld>();
  if (ai && world && ai->hasPlayerCapsule()) {
    std::vector<engine::Collider*> corpseColliders;
    dead->GetComponentsInChildren(corpseColliders, true);
    for (engine::Collider* c : corpseColliders) world->IgnoreCollision(*c, *ai->FPSWalker->capsule);
  }
  PushCorpse();
  if (engine::CorpseRemover* remover = RemoveBodyComponent.Get()) {
    remover->SetEnabled(removeBody);
    remover->bodyStayTime = bodyStayTime;
  }
  // With notParent set the parent object is destroyed together with the character; at the scene
  // root the character itself goes.
  engine::SceneObject* gone = notParent && object().parent() ? object().parent() : &object();
  engine().Destroy(gone);
}

void CharacterDamage::PushCorpse() {
  auto* world = engine().GetSystem<engine::PhysicsWorld>();
  engine::RaycastHit hitInfo;
  // First follows the line of the shot with a sphere of radius 0.2; a rigidbody it finds takes the
  // whole impulse and the fallback below is skipped.
  if (world && world->SphereCast(attackerPos2, 0.2f, attackDir2, hitInfo, 750, raymask) && hitInfo.rigidbody &&
      attackDir2.x != 0) {
    hitInfo.rigidbody->AddForce(attackDir2 * 10.f, engine::ForceMode::Impulse);
    return;
  }
  std::vector<engine::Rigidbody*> corpseBodies;
  dead->GetComponentsInChildren(corpseBodies, true);
  engine::Random& random = engine().random();
  const glm::vec3 position = transform().position();
  // A blast pushes every body with its own random strength, while any other hit pushes only the
  // one named Chest. Impulse is divided by mass, so heavier parts gain less speed.
  for (engine::Rigidbody* body : corpseBodies) {
    if (explosionCheck)
      body->AddForce(Away(position, attackerPos2 - kWorldUp * 2.5f) * random.Range(4.5f, 7.5f),
                     engine::ForceMode::Impulse);
    else if (body->object().name() == "Chest")
      body->AddForce(Away(position, attackerPos2) * 10.f, engine::ForceMode::Impulse);
  }
}

void CharacterDamage::TMDDie() {
  auto* fighter = object().GetComponent<TeamDeathmatchFighter>();
  if (!GameManager::Instance().TDMMode || !fighter) return;
  AI* ai = AIComponent.Get();
  EnemyRoster* roster = ai ? ai->NPCRegistryComponent.Get() : FindRoster(engine());
  if (roster) (fighter->IsFriend ? roster->onTDMFriendDeath : roster->onTDMEnemyDeath).Fire();
  // The copy is made before the fighter is moved, so it lies where the fighter fell.
  fighter->InstatiateDeadBody();
  fighter->RepositionEnemy();
  // Without this refill ApplyDamage would ignore every later hit on the returned fighter.
  hitPoints = initialHitPoints;
  ReHealEnemyHealth();
  if (fighter->IsFriend && ai) ai->ResetTarget();
}

// Gives the corpse the pose of the dying body by matching children by name; the first match wins,
// and a child without one keeps its template pose with everything under it. Parents are set before
// children because moving a parent afterwards would shift the world positions already given to
// them.
void CharacterDamage::CopyTransformsRecurse(const engine::Transform& src, engine::Transform& dst) {
  dst.SetPositionAndRotation(src.position(), src.rotation());
  for (int i = 0; i < dst.childCount(); ++i) {
    engine::Transform& child = *dst.GetChild(i);
    for (int j = 0; j < src.childCount(); ++j)
      if (src.GetChild(j)->object().name() == child.object().name()) {
        CopyTransformsRecurse(*src.GetChild(j), child);
        break;
      }
  }
}

// ---- Drops --------------------------------------------------------------------------------

void CharacterDamage::DieIntenstiation() {
  if (insTentiateAbleItems.empty()) return;
  // The index relies on Range leaving out its upper bound: three items ask for Range(0, 3) and may
  // get 0 to 2.
  const std::string& item =
      insTentiateAbleItems[engine().random().Range(0, static_cast<int>(insTentiateAbleItems.size()))];
  const glm::vec3 at = itemInitPoint ? itemInitPoint->transform.position() : transform().position();
  // Remembered so that OnFrame can remove the item when the body goes back to its animation.
  gunInst = engine().Spawn(item, at, glm::quat(1, 0, 0, 0));
  if (gunInst) gunInst->transform.SetRotation(glm::quat(1, 0, 0, 0));
}

// Unlike DieIntenstiation, this sets the item 0.4 lower, gives it the rotation of the spot, and
// does not remember it, so OnFrame leaves it in the scene.
void CharacterDamage::ObjectReplacement() {
  if (insTentiateAbleItems.empty()) return;
  const std::string& item =
      insTentiateAbleItems[engine().random().Range(0, static_cast<int>(insTentiateAbleItems.size()))];
  const engine::Transform& at = itemInitPoint ? itemInitPoint->transform : transform();
  engine().Spawn(item, at.position() - glm::vec3(0, 0.4f, 0), at.rotation());
}

void CharacterDamage::SmokeEnabler(engine::SceneObject* obj) { SetActive(obj, true); }

} // namespace enemies
