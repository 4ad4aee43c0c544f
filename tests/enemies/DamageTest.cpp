// Enemy damage and death: head shots, the backstab, blasts and the slow-motion deaths; what a kill
// pays, how often and to whom; the ragdoll fall, the drop and the corpse's removal; the
// team-deathmatch respawn.
#include "EnemyGround.h"

#include "content/SoldierBody.h"
#include "enemies/TeamDeathmatchFighter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/Explosion.h"
#include "platform/kit/LookController.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

#include <map>

namespace {

using enemies_testing::EnemyGround;
using enemies_testing::kPlayerStart;

// Each test gets a fresh fixture, so the counters start at zero, and SetUp picks level 1 before
// the test loads the yard.
class Death : public EnemyGround {
protected:
  int credits = 0, creditedCoins = 0, kills = 0;

  void SetUp() override { game.currentLevelNumber = 1; }
  // The hooks go on after Load because the scene's build fills `parts`; before that there is no
  // roster of this yard to listen to.
  void LoadCounting() {
    Load();
    parts.roster->onCoinsCredited.Add([this](int coins) {
      ++credits;
      creditedCoins += coins;
    });
    parts.roster->onEnemyKilled.Add([this](enemies::AI&) { ++kills; });
  }
  // Stands 6 m in front of the player, at z = -2 and short of the cover wall, and is turned 180
  // degrees so that it faces the player.
  enemies::AI& Target(std::string_view kind = "pistol") { return Spawn(kind, kPlayerStart + glm::vec3(0, 0, 6), 180); }
  // Finds a hit zone by name among the body's colliders. A wrong name is a non-fatal failure, so
  // the first part is returned to give the caller something to refer to while the test is already
  // marked as failed.
  static engine::BodyPartCollider& Part(enemies::AI& ai, std::string_view name) {
    std::vector<engine::BodyPartCollider*> parts;
    ai.object().GetComponentsInChildren(parts, true);
    for (auto* p : parts)
      if (p->part == name) return *p;
    ADD_FAILURE() << "no part " << name;
    return *parts.front();
  }
  // Goes in through the part's own collider, so the part's damage factor applies. PlayerHits, as
  // the hit points in these tests show, takes off the damage it is given.
  void HitPart(enemies::AI& ai, std::string_view part, float damage) {
    Part(ai, part).ApplyDamage(damage, {0, 0, 1}, playerPosition(), &thePlayer().transform(), true, false);
  }
};

TEST_F(Death, AHeadShotKillPaysTheHeadShotRewardAndCountsTheHeadShot) {
  LoadCounting();
  // The game manager is a shared instance, so rewards are measured as a difference from the
  // balance before the kill and not as an absolute sum.
  const int coins = game.GetCoins();
  enemies::AI& ai = Target();
  // 1 x 100 is exactly the pistol kind's 100 hit points, so this one hit kills.
  HitPart(ai, "head", 1); // times 100 on the head
  Step();
  EXPECT_TRUE(ai.CharacterDamageComponent->isDead());
  EXPECT_EQ(game.headShot, 1);
  EXPECT_EQ(game.GetCoins() - coins, 100);
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(creditedCoins, 100) << "the flow credits the same amount once more";
  EXPECT_EQ(kills, 1);
  EXPECT_TRUE(thePlayer().headShotUi->activeSelf()) << "the head-shot banner";
}

TEST_F(Death, ABodyShotKillPaysTheKillRewardOnceHoweverManyPelletsLand) {
  LoadCounting();
  const int coins = game.GetCoins();
  enemies::AI& ai = Target();
  int hooks = 0;
  ai.CharacterDamageComponent->onNormalDie.Add([&] { ++hooks; });
  // The pellets carry 8 x 40 = 320 damage against 100 hit points with no Step between them, so
  // some land on an enemy that is already dead. Those must not pay, count or run the death hook
  // again.
  for (int pellet = 0; pellet < 8; ++pellet) HitPart(ai, "chest", 40); // one frame, the shotgun's load
  Step();
  EXPECT_EQ(game.GetCoins() - coins, 50);
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(game.headShot, 0);
}

// Zero hit points counts as dead: 100 - 40 leaves 60, and a hit of 60 leaves nothing. The hit hook
// runs for hits that are survived, so its count stays at 1 on the killing one.
TEST_F(Death, AHitOfExactlyTheRemainingHitPointsKillsWithoutTheHitHook) {
  LoadCounting();
  enemies::AI& ai = Target();
  int hits = 0;
  ai.CharacterDamageComponent->onHit.Add([&] { ++hits; });
  PlayerHits(ai, 40);
  EXPECT_EQ(hits, 1);
  PlayerHits(ai, 60);
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(ai.CharacterDamageComponent->isDead());
}

// The share is judged before the hit is taken off, so the reaction comes one hit after the bar
// drops below two thirds. Hits of 30, 10 and 10 are judged at 100, 70 and 60 %; after the second
// the enemy is already at 60 % but still calm.
TEST_F(Death, AHitBelowTwoThirdsTurnsACalmEnemyOnThePlayerOnce) {
  LoadCounting();
  enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 6), 0); // looking away
  PlayerHits(ai, 30);                                                      // judged at 100 %
  EXPECT_FALSE(ai.damaged);
  PlayerHits(ai, 10); // judged at 70 %
  EXPECT_FALSE(ai.damaged);
  PlayerHits(ai, 10); // judged at 60 %
  EXPECT_TRUE(ai.damaged);
  EXPECT_TRUE(ai.playerAttacked);
  EXPECT_TRUE(ai.targetIsPlayerBody());
}

TEST_F(Death, AMeleeHitFromBehindACalmEnemyIsABackstabInSlowMotion) {
  LoadCounting();
  enemies::AI& ai = Spawn("shotgun", kPlayerStart + glm::vec3(0, 0, 3), 0); // 150 hit points, looking away
  // The enemy needs some frames of its own to notice where the player stands. The assertion below
  // stops the test if it has not, as the damage figures would then mean nothing.
  StepSeconds(0.7);
  ASSERT_TRUE(ai.playerIsBehind);
  WeaponBehavior& weapon = *thePlayer().PlayerWeaponsComponent->CurrentWeaponBehaviorComponent;
  // Being behind is not enough: with the melee flag off the hit costs its plain 4 and time runs at
  // normal speed.
  PlayerHits(ai, 4); // a shot: 4
  EXPECT_FLOAT_EQ(ai.CharacterDamageComponent->hitPoints, 146);
  EXPECT_FALSE(thePlayer().bulletTimeActive);
  weapon.meleeActive = true; // a knife strike
  // 4 x 32 = 128 leaves 18 of the 146 hit points. The enemy survives, so the slow motion checked
  // below comes from the backstab and not from the chance that goes with a death.
  PlayerHits(ai, 4);         // 32 x 4
  EXPECT_FLOAT_EQ(ai.CharacterDamageComponent->hitPoints, 146 - 128);
  Step();
  EXPECT_TRUE(thePlayer().bulletTimeActive);
}

TEST_F(Death, KillsStartSlowMotionAtTheKindsChance) {
  LoadCounting();
  // Chances of 0 and 1 take the luck out of the draw. Zero goes first, so its check for normal
  // speed cannot see slow motion left over from the other pass.
  for (const float chance : {0.f, 1.f}) {
    SCOPED_TRACE(chance);
    enemies::AI& ai = Target();
    ai.CharacterDamageComponent->sloMoDeathChance = chance;
    // With the backstab's slow motion switched off, the death chance is the only one of the two
    // settings left to start it.
    ai.CharacterDamageComponent->sloMoBackstab = false;
    PlayerHits(ai, 200);
    Step();
    EXPECT_EQ(thePlayer().bulletTimeActive, chance == 1);
    StepSeconds(2);
  }
}

TEST_F(Death, ABlastKillPaysAndCountsAndThrowsTheBodyAway) {
  LoadCounting();
  const int coins = game.GetCoins();
  enemies::AI& ai = Target();
  // The blast sits 1.5 m beyond the enemy as seen from the player, so the body must fly towards
  // -Z. The player is about 7.5 m from it, outside the 6 m radius.
  const glm::vec3 blastAt = ai.transform().position() + glm::vec3(0, 0, 1.5f);
  engine::SceneObject* barrel = engine.CreateObject("Barrel");
  barrel->transform.SetPosition(blastAt);
  engine::Explode(engine, blastAt, {.radius = 6, .damage = 300}, barrel->transform);
  Step();
  EXPECT_TRUE(ai.CharacterDamageComponent->isDead());
  EXPECT_TRUE(ai.CharacterDamageComponent->explosionCheck);
  EXPECT_EQ(game.GetCoins() - coins, 50);
  EXPECT_EQ(kills, 1);
  // The ragdoll gets a few frames to pick up speed before its velocity is read.
  StepSeconds(0.3);
  engine::Rigidbody* chest = ai.CharacterDamageComponent->bodies.front().Get();
  ASSERT_NE(chest, nullptr);
  EXPECT_LT(chest->velocity().z, -1) << "away from the blast";
}

TEST_F(Death, AKillByAnotherEnemyCountsForTheLevelButPaysNothing) {
  LoadCounting();
  const int coins = game.GetCoins();
  enemies::AI& victim = Target();
  // Faction 3 sets the shooter apart from the victim's faction 2. It stands 4 m behind the victim,
  // on the far side from the player.
  enemies::AI& shooter = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 10), 180, {.faction = 3});
  enemies::NPCAttack& weapon = *shooter.NPCAttackComponent;
  weapon.inaccuracy = 0;
  shooter.TargetAIComponent = &victim;
  shooter.target = &victim.object();
  // The test drives the weapon itself, giving it a point 1.2 m above the victim's feet. At the
  // pistol kind's damage of 5, 100 hit points take about 20 shots; the limit of 60 ends the loop
  // if they do not land.
  for (int shot = 0; shot < 60 && !victim.CharacterDamageComponent->isDead(); ++shot) {
    shooter.lastVisibleTargetPosition = victim.transform().position() + glm::vec3(0, 1.2f, 0);
    weapon.FireOneShot();
  }
  Step();
  EXPECT_TRUE(victim.CharacterDamageComponent->isDead());
  EXPECT_EQ(game.GetCoins(), coins);
  // The kill and the reward are reported by separate hooks: the level's count goes up while no
  // credit is announced.
  EXPECT_EQ(credits, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(Death, TheBodyFallsAsARagdollAndIsClearedAwayAfterItsStayTime) {
  LoadCounting();
  enemies::AI& ai = Target();
  // The reference turns false once the object is destroyed, which is how the removal is seen at
  // the end. `ai` must not be used after that point.
  engine::Ref<engine::SceneObject> body(&ai.object());
  const float standingChest = content::kSoldierHeight * 0.7f;
  const glm::vec3 fellAt = ai.transform().position();
  PlayerHits(ai, 500);
  // The cry is looked up before any frame runs, so it has to start within the killing hit itself.
  // Its place is compared with the position saved before the hit, as the body moves once it falls.
  const engine::PositionalAudio* cries = engine.FindObjectOfType<engine::PositionalAudio>();
  ASSERT_NE(cries, nullptr);
  ASSERT_NE(cries->lastSource(), nullptr);
  EXPECT_EQ(cries->lastSource()->clip->name, "enemy_death") << "its death cry";
  EXPECT_EQ(cries->lastSource()->transform().position(), fellAt) << "where it fell";
  EXPECT_EQ(cries->lastSource()->spatialBlend, 1);
  Step(2);
  EXPECT_FALSE(ai.enabled());
  EXPECT_FALSE(ai.NPCAttackComponent->enabled());
  EXPECT_FALSE(ai.AnimatorComponent->enabled());
  // While the enemy lives the animation moves its limbs; once they are no longer kinematic,
  // physics does.
  for (const auto& limb : ai.CharacterDamageComponent->bodies) EXPECT_FALSE(limb->isKinematic());
  EXPECT_FALSE(ai.CharacterDamageComponent->guninEnemyHand->activeSelf()) << "the gun leaves the hand";
  StepSeconds(3);
  engine::SceneObject* chest = engine.Find("Chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_LT(chest->transform.position().y, standingChest - 0.6f) << "it lies on the ground";
  StepSeconds(11); // 14 s after the death
  EXPECT_TRUE(body);
  StepSeconds(1.5);
  EXPECT_FALSE(body) << "gone after bodyStayTime (15 s)";
}

TEST_F(Death, DropsOneItemOfItsTableAtItsDropPoint) {
  // The two items are registered as bare objects named after themselves, so a draw can be told
  // from the name of what it made.
  LoadCounting();
  for (const char* item : {"InjectionPickup", "DrinkPickup"})
    engine.templates().Register(item, [item](engine::Scene& scene) { return scene.CreateObject(item); });
  enemies::AI& ai = Target();
  enemies::CharacterDamage& health = *ai.CharacterDamageComponent;
  ASSERT_EQ(health.insTentiateAbleItems.size(), 4u) << "pistol: injection, drink, no drop twice";
  std::map<std::string, int> dropped;
  constexpr int kDraws = 800;
  // Each of the four entries is equally likely, so an item listed twice comes up twice as often:
  // of 800 draws about 200, 200 and 400, each within 50. The draw is random, and narrower limits
  // would fail now and then.
  for (int i = 0; i < kDraws; ++i) {
    health.DieIntenstiation();
    ASSERT_TRUE(health.gunInst);
    ++dropped[health.gunInst->name()];
    engine.Destroy(health.gunInst.Get());
  }
  EXPECT_NEAR(dropped["InjectionPickup"], kDraws / 4, kDraws / 16);
  EXPECT_NEAR(dropped["DrinkPickup"], kDraws / 4, kDraws / 16);
  EXPECT_NEAR(dropped["NoDrop"], kDraws / 2, kDraws / 16);
  Step();

  PlayerHits(ai, 500); // the death hook drops one
  EXPECT_TRUE(health.gunInst);
  // Read before the next frame, so the item is still exactly where it was made.
  EXPECT_NEAR(glm::distance(health.gunInst->transform.position(), health.itemInitPoint->transform.position()), 0,
              1e-4f);
}

TEST_F(Death, TheHealthBarShowsTheShareLeftAndHidesAtTheEnd) {
  LoadCounting();
  enemies::AI& ai = Target("shotgun"); // 150 hit points
  engine::SceneObject* holder = ai.object().CreateChild("HealthBar");
  auto* bar = holder->CreateChild("Fill")->AddComponent<engine::Image>();
  ai.CharacterDamageComponent->enemyHealthBar = bar;
  // Hidden at the start, so only the hit can have switched it on. It is the fill's parent that is
  // shown and hidden, not the fill.
  holder->SetActive(false);
  PlayerHits(ai, 30);
  // 150 - 30 = 120, and 120 / 150 = 0.8. The next hit overshoots by 80, and the bar must stop at 0
  // instead of going negative.
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.8f);
  EXPECT_TRUE(holder->activeSelf()) << "shown by the first hit";
  PlayerHits(ai, 200);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0);
  EXPECT_FALSE(holder->activeSelf());
}

// Stands in for the match's fighter component.
class Fighter : public enemies::TeamDeathmatchFighter {
public:
  int corpses = 0, respawns = 0;
  // Both overrides only count their calls, so no corpse is made and the fighter comes back to life
  // where it stood.
  void InstatiateDeadBody() override { ++corpses; }
  void RepositionEnemy() override { ++respawns; }
};

TEST_F(Death, InTeamDeathmatchAFighterLeavesACorpseAndComesBackWithTheDoubledBar) {
  game.TDMMode = true;
  LoadCounting();
  int enemyDeaths = 0, friendDeaths = 0;
  parts.roster->onTDMEnemyDeath.Add([&] { ++enemyDeaths; });
  parts.roster->onTDMFriendDeath.Add([&] { ++friendDeaths; });
  const int coins = game.GetCoins();
  for (const char* kind : {"tdmEnemy", "tdmFriend"}) {
    SCOPED_TRACE(kind);
    engine::SceneObject* o = enemies::SpawnEnemy(engine.activeScene(), kind, kPlayerStart + glm::vec3(0, 0, 6), 180);
    // Added before the enemy's first frames run, which is why the test spawns by hand: the
    // fixture's Spawn would step 12 frames first.
    auto* fighter = o->AddComponent<Fighter>();
    fighter->IsFriend = std::string_view(kind) == "tdmFriend";
    Step(12);
    enemies::CharacterDamage& health = *o->GetComponent<enemies::CharacterDamage>();
    EXPECT_FLOAT_EQ(health.initialHitPoints, 200);
    EXPECT_FLOAT_EQ(health.hitPoints, 100) << "the first life is half the bar";
    // Exactly the 100 of the first life. The next life starts with the full 200, twice what the
    // table gives the kind.
    PlayerHits(*o->GetComponent<enemies::AI>(), 100);
    EXPECT_EQ(fighter->corpses, 1);
    EXPECT_EQ(fighter->respawns, 1);
    EXPECT_FLOAT_EQ(health.hitPoints, 200);
    EXPECT_TRUE(o->GetComponent<enemies::AI>()->enabled()) << "alive again";
  }
  EXPECT_EQ(enemyDeaths, 1);
  EXPECT_EQ(friendDeaths, 1);
  EXPECT_EQ(game.GetCoins() - coins, 50) << "the enemy pays; a team mate pays nothing";
}

} // namespace

namespace {

using enemies_testing::EnemyGround;

// An enemy with fewer than two bodies is swapped for a corpse that takes its pose, or dies in place.
class Replacement : public EnemyGround {
protected:
  // Builds an enemy with a single rigid body, the root's, which puts it on the replacement path.
  // The body is kinematic, so the dummy neither falls nor drifts, and the pelvis is bent by 70
  // degrees to give the corpse a pose worth copying.
  engine::SceneObject* Dummy(const std::string& corpse) {
    engine::SceneObject* root = engine.CreateObject("Dummy");
    root->SetLayer(13);
    root->transform.SetPosition({3, 0, 5});
    engine::SceneObject* pelvis = root->CreateChild("pelvis");
    pelvis->transform.SetLocalPosition({0, 0.6f, 0});
    pelvis->transform.SetLocalEulerAngles({70, 0, 0}); // folded over
    root->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 1.8f, 0.5f});
    root->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* health = root->AddComponent<enemies::CharacterDamage>();
    health->deadReplacement = corpse;
    health->removeBody = true;
    health->bodyStayTime = 2;
    root->AddComponent<enemies::NPCAttack>();
    root->AddComponent<enemies::AI>(); // last: it finds its companions when it wakes
    Step(2);
    return root;
  }
};

TEST_F(Replacement, IsSwappedForACorpseInItsPoseThatIsClearedAwayLater) {
  game.currentLevelNumber = 1;
  Load();
  content::RegisterSoldierTemplates(engine.templates());
  engine::Ref<engine::SceneObject> dummy(Dummy(std::string(content::kEnemyCorpseTemplate)));
  // Pose and corpse are both read before the next Step, because the dummy is destroyed by then and
  // its components go with it.
  const glm::quat pose = dummy->transform.Find("pelvis")->rotation();
  enemies::CharacterDamage& health = *dummy->GetComponent<enemies::CharacterDamage>();
  PlayerHits(*dummy->GetComponent<enemies::AI>(), 500);
  engine::Ref<engine::SceneObject> corpse(health.dead.Get());
  ASSERT_TRUE(corpse);
  EXPECT_NEAR(glm::distance(corpse->transform.position(), glm::vec3(3, 0, 5)), 0, 1e-4f);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::fabs(glm::dot(corpse->transform.Find("pelvis")->rotation(), pose)), 1, 1e-4f) << "its pose";
  Step();
  EXPECT_FALSE(dummy) << "the live enemy is gone";
  // About 1.5 s after the death the corpse is inside its 2 s stay time; one more second takes it
  // past.
  StepSeconds(1.5);
  EXPECT_TRUE(corpse);
  StepSeconds(1);
  EXPECT_FALSE(corpse) << "cleared after bodyStayTime";
}

TEST_F(Replacement, WithoutACorpseItDiesInPlaceAndStays) {
  game.currentLevelNumber = 1;
  Load();
  engine::Ref<engine::SceneObject> dummy(Dummy(""));
  PlayerHits(*dummy->GetComponent<enemies::AI>(), 500);
  // 3 s is longer than the dummy's stay time of 2 s, and removeBody is set, yet the dead enemy
  // must still be there and must not have moved.
  StepSeconds(3);
  ASSERT_TRUE(dummy);
  EXPECT_TRUE(dummy->GetComponent<enemies::CharacterDamage>()->isDead());
  EXPECT_NEAR(glm::distance(dummy->transform.position(), glm::vec3(3, 0, 5)), 0, 1e-4f);
}

} // namespace

namespace {

TEST_F(Death, ThePlayersPistolHurtsAnEnemyThroughItsBodyAndKillsIt) {
  LoadCounting();
  const int coins = game.GetCoins();
  // Looking away, 5 m ahead: the view's line, lowered 1.5 degrees, meets the middle of its back
  // (level, it would pass a few centimetres under the head, within the hip spread).
  enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 5), 0);
  engine::LookController& look = *thePlayer().MouseLookComponent;
  // The controller's stored pitch and the transform are set to match, with opposite signs for
  // looking down. Over 5 m, 1.5 degrees lowers the line by about 13 cm.
  look.inputY = -1.5f;
  look.transform().SetLocalEulerAngles({1.5f, 0, 0});
  StepSeconds(1); // the pistol is drawn
  WeaponBehavior& pistol = *thePlayer().PlayerWeaponsComponent->CurrentWeaponBehaviorComponent;
  Tap("Fire");
  EXPECT_FLOAT_EQ(ai.CharacterDamageComponent->hitPoints, 100 - pistol.damage);
  // The pause of 0.3 s gives the pistol time to be ready for the next tap, and the limit of 20
  // ends the loop if shots miss. The reward of 50 below also shows that the killing shot was not a
  // head shot.
  for (int shot = 0; shot < 20 && !ai.CharacterDamageComponent->isDead(); ++shot) {
    StepSeconds(0.3);
    Tap("Fire");
  }
  EXPECT_TRUE(ai.CharacterDamageComponent->isDead());
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(game.GetCoins() - coins, 50);
}

} // namespace
