// Head shots through body parts, the one blast helper and the four props' rules.
#include "KitFixture.h"
#include "TargetDummy.h"

#include "platform/audio/AudioSystem.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/Explosion.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/LandMine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <vector>

namespace {

using engine::SceneObject;

using kit_testing::TargetDummy;

class DamageTest : public kit_testing::KitFixture {
protected:
  // The layer decides whether a blast reaches the object: the tests below use 13 for enemies, and
  // show that 10 takes no blast damage.
  SceneObject* Box(glm::vec3 at, int layer = 0, std::string name = "Box") {
    SceneObject* o = Make(std::move(name));
    o->transform.SetPosition(at);
    o->SetLayer(layer);
    o->AddComponent<engine::BoxCollider>();
    return o;
  }
  TargetDummy* Dummy(glm::vec3 at, int layer = 13) { return Box(at, layer, "Dummy")->AddComponent<TargetDummy>(); }
  // Shared by the blast tests. Damage falls in a straight line from 120 at the centre to 0 at 6,
  // so a target 3 away takes 60. With no upward part, the push runs along the line from the
  // centre.
  engine::ExplosionSpec blast{.radius = 6, .damage = 120, .force = 10, .upwards = 0};
};

TEST_F(DamageTest, HeadPartsMultiplyOnlyThePlayersDamage) {
  auto clip = engine.RequireSystem<engine::AudioSystem>().clips().Get(engine::clipnames::kHeadShot);
  struct Case {
    bool head;
    bool isPlayer;
    float dealt;
  };
  // Only a head hit by the player is raised, a hundredfold from 25 to 2500. The same hit from
  // anyone else stays at 25.
  const Case cases[] = {{true, true, 2500}, {true, false, 25}, {false, true, 25}, {false, false, 25}};
  for (const Case& c : cases) {
    // Every case gets an enemy of its own, so its list of hits starts empty. The damage is applied
    // to the part directly, so the dummies left at the same spot do not interfere.
    TargetDummy* enemy = Dummy({0, 0, 0});
    SceneObject* limb = enemy->object().CreateChild(c.head ? "Head" : "Arm");
    auto* body = limb->AddComponent<engine::Rigidbody>();
    auto* part = limb->AddComponent<engine::BodyPartCollider>();
    part->SetEnemy(enemy);
    part->body = body;
    part->force = 3;
    // An arm keeps a null clip, which is what its hit must report below.
    if (c.head) part->headShot = clip;
    part->ApplyDamage(25, {0, 0, 1}, {0, 0, -5}, nullptr, c.isPlayer, false);
    ASSERT_EQ(enemy->hits.size(), 1u);
    const auto& hit = enemy->hits[0];
    EXPECT_FLOAT_EQ(hit.damage, c.dealt) << "head " << c.head << " player " << c.isPlayer;
    EXPECT_EQ(hit.headShot, c.head ? clip : nullptr) << "the head-shot clip goes with head hits only";
    EXPECT_EQ(hit.body, body);
    EXPECT_FLOAT_EQ(hit.force, 3);
    EXPECT_EQ(hit.isPlayer, c.isPlayer);
  }
}

TEST_F(DamageTest, BodyPartFollowsItsEnemysController) {
  TargetDummy* enemy = Dummy({0, 0, 0});
  auto* part = enemy->object().CreateChild("Leg")->AddComponent<engine::BodyPartCollider>();
  EXPECT_FALSE(part->behaviourEnabled()) << "no enemy named yet";
  part->ApplyDamage(10, {}, {}, nullptr, true, false); // and no crash
  part->SetEnemy(enemy);
  EXPECT_TRUE(part->behaviourEnabled());
  // Nothing is called on the part after this change: its enabled state is read through the enemy
  // each time and not copied when the enemy is set.
  enemy->aiEnabled = false;
  EXPECT_FALSE(part->behaviourEnabled());
}

TEST_F(DamageTest, BlastFallsOffLinearlyToTheRadius) {
  const float distances[] = {0, 1.5f, 3, 4.5f, 5.9f, 8};
  std::vector<TargetDummy*> dummies;
  // Each dummy is shifted a little along z by its index, so its true distance is slightly more
  // than the listed one. For 4.5 the difference would cost about 0.002 damage, more than the
  // tolerance below, so the check measures the distance again.
  for (float d : distances) dummies.push_back(Dummy({d, 0, static_cast<float>(dummies.size()) * 0.01f}));
  TargetDummy* offLayer = Dummy({1, 0, 1}, 10);
  TargetDummy* wallBeyond = Dummy({0, 0, -8});
  // Centred at z = -8 and 6 deep, it covers -11 to -5 and so pokes into the blast. Measured to its
  // centre the formula would give 120 * (1 - 8 / 6) = -40, which must not be dealt.
  wallBeyond->object().GetComponent<engine::BoxCollider>()->SetSize({10, 10, 6}); // reaches to z = -5
  Step();
  SceneObject* barrel = Make("Barrel");
  const int reached = engine::Explode(engine, {0, 0, 0}, blast, barrel->transform);
  // The dummies from 0 to 5.9 count. The one at 8, the one on the other layer and the wall do not,
  // even though the wall's box overlaps the radius.
  EXPECT_EQ(reached, 5);
  for (size_t i = 0; i < dummies.size(); ++i) {
    const float d = glm::distance(glm::vec3(0), dummies[i]->transform().position());
    if (distances[i] > blast.radius) {
      EXPECT_TRUE(dummies[i]->blasts.empty()) << "beyond the radius";
      continue;
    }
    ASSERT_EQ(dummies[i]->blasts.size(), 1u) << distances[i];
    EXPECT_NEAR(dummies[i]->blasts[0], 120 * (1 - d / 6), 1e-3f) << distances[i];
  }
  EXPECT_TRUE(offLayer->blasts.empty()) << "static world takes no blast damage";
  EXPECT_TRUE(wallBeyond->blasts.empty()) << "its centre lies beyond the radius: nothing, and never a negative hit";
}

TEST_F(DamageTest, BlastHurtsAnEnemyOnceHowEverManyCollidersItHas) {
  TargetDummy* enemy = Dummy({1, 0, 0});
  // With the dummy's own box this puts four colliders of one enemy inside the radius, and still
  // just one blast may be recorded.
  for (const char* limb : {"Head", "Torso", "Leg"}) {
    SceneObject* part = enemy->object().CreateChild(limb);
    part->SetLayer(13);
    part->AddComponent<engine::BoxCollider>();
  }
  Step();
  engine::Explode(engine, {0, 0, 0}, blast, Make("Grenade")->transform);
  EXPECT_EQ(enemy->blasts.size(), 1u);
}

TEST_F(DamageTest, BlastPushesLooseBodiesAwayHarderWhenNear) {
  // Without gravity the blast is the only thing that moves the balls, so the speeds below come
  // from it alone.
  engine.RequireSystem<engine::PhysicsWorld>().SetGravity({0, 0, 0});
  auto ball = [&](glm::vec3 at) {
    SceneObject* o = Make("Ball");
    o->transform.SetPosition(at);
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    return o->AddComponent<engine::Rigidbody>();
  };
  engine::Rigidbody* near = ball({1, 0, 0});
  engine::Rigidbody* far = ball({0, 0, 4});
  Step();
  int shakes = 0;
  auto* listener = Make("CameraRig");
  // The listener object is passed as the callback's owner. The callback counts into a local by
  // reference, so the owner is destroyed at the end, before that counter goes away.
  engine::ExplosionShake().Add(*listener, [&](const glm::vec3&, float) { ++shakes; });
  engine::Explode(engine, {0, 0, 0}, blast, Make("Barrel")->transform);
  Step();
  EXPECT_GT(near->velocity().x, 0.1f) << "away from the blast";
  EXPECT_GT(far->velocity().z, 0.01f);
  // The balls are 1 and 4 from the centre, so the push has to weaken with distance as the damage
  // does.
  EXPECT_GT(glm::length(near->velocity()), glm::length(far->velocity()));
  EXPECT_EQ(shakes, 1);
  engine.Destroy(listener);
}

TEST_F(DamageTest, BreakablePropBreaksWhenItsHitPointsRunOut) {
  engine.templates().Register("Splinters", [](engine::Scene& s) { return s.CreateObject("Splinters"); });
  SceneObject* crate = Box({2, 0, 0}, 1, "Crate");
  auto* prop = crate->AddComponent<engine::BreakableProp>();
  prop->brokenTemplate = engine.templates().Find("Splinters");
  Step();
  prop->ApplyDamage(10);
  // 10 + 19 = 29 leaves the crate standing, and the single point that follows makes 30 and breaks
  // it. Both sides of the limit are tested.
  prop->ApplyDamage(19);
  EXPECT_TRUE(crate->activeSelf());
  EXPECT_EQ(engine.Find("Splinters"), nullptr);
  prop->ApplyDamage(1);
  EXPECT_FALSE(crate->activeSelf());
  ASSERT_NE(engine.Find("Splinters"), nullptr);
  // The broken version takes the crate's place, not the position its template was built at.
  EXPECT_EQ(engine.Find("Splinters")->transform.position(), glm::vec3(2, 0, 0));
}

TEST_F(DamageTest, FallingPropHangsUntilHit) {
  SceneObject* sign = Box({0, 5, 0}, 0, "Sign");
  auto* body = sign->AddComponent<engine::Rigidbody>();
  // Kinematic, so gravity leaves the sign hanging for the first thirty frames. The hit has to let
  // it go.
  body->SetKinematic(true);
  auto* prop = sign->AddComponent<engine::FallingProp>();
  Step(30);
  EXPECT_FLOAT_EQ(sign->transform.position().y, 5.f);
  prop->ApplyDamage(5);
  Step(30);
  EXPECT_LT(sign->transform.position().y, 4.f);
  EXPECT_TRUE(prop->fallen());
}

TEST_F(DamageTest, ExplosivePropBlowsAtNoHitPointsAndSetsOffItsNeighbourAMomentLater) {
  auto* first = Box({0, 0, 0}, 0, "Barrel")->AddComponent<engine::ExplosiveProp>();
  auto* second = Box({3, 0, 0}, 0, "Barrel2")->AddComponent<engine::ExplosiveProp>();
  // A single point left, so even the weakened blast at a distance of 3 is enough to set it off.
  second->hitPoints = 1;
  TargetDummy* soldier = Dummy({0, 0, 2});
  Step();
  // 19 + 1 = 20 uses up the barrel's hit points, and the first call stops one short.
  first->ApplyDamage(19);
  EXPECT_FALSE(first->detonated());
  first->ApplyDamage(1);
  EXPECT_TRUE(first->detonated());
  ASSERT_EQ(soldier->blasts.size(), 1u);
  // Already marked as detonated, though its own blast is still to come. The soldier's count tells
  // the two apart: it stays at 1 until the delay has passed and then becomes 2.
  EXPECT_TRUE(second->detonated()) << "the blast wore it down";
  Step();
  EXPECT_EQ(engine.Find("Barrel"), nullptr) << "gone after its blast";
  EXPECT_NE(engine.Find("Barrel2"), nullptr) << "its neighbour waits a moment";
  EXPECT_EQ(soldier->blasts.size(), 1u);
  StepSeconds(engine::Detonator::kChainDelay + 0.05);
  EXPECT_EQ(engine.Find("Barrel2"), nullptr);
  EXPECT_EQ(soldier->blasts.size(), 2u);
}

TEST_F(DamageTest, LandMineBlowsUnderThePlayerOrAnEnemyOrWhenHurt) {
  struct Case {
    const char* tag;
    int layer;
    bool blows;
  };
  // The player is known by its tag and an enemy by layer 13 without one. The last row has neither
  // and may stand on the mine unharmed.
  const Case cases[] = {{"Player", 11, true}, {"Untagged", 13, true}, {"Untagged", 8, false}};
  for (const Case& c : cases) {
    SceneObject* mine = Make("Mine");
    mine->transform.SetPosition({0, 0, 0});
    mine->AddComponent<engine::SphereCollider>()->SetTrigger(true);
    auto* m = mine->AddComponent<engine::LandMine>();
    // A mine that blows is destroyed, which would leave the plain pointer m dangling. The Ref
    // turns empty instead, so it can still be asked afterwards.
    const engine::Ref<engine::LandMine> mineLeft(m);
    // Starts five units off and is moved onto the mine later, so that it enters the trigger while
    // the mine is already running. Its kinematic body keeps it from falling in between.
    SceneObject* walker = Box({0, 0, 5}, c.layer, "Walker");
    walker->SetTag(c.tag);
    walker->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    Step(2);
    walker->transform.SetPosition({0, 0, 0});
    Step(2);
    const bool blew = !mineLeft || mineLeft->detonated(); // a mine that blew is gone
    EXPECT_EQ(blew, c.blows) << c.tag << " layer " << c.layer;
    engine.Destroy(walker);
    // A mine that did not blow must go before the next case puts its own at the same spot.
    if (mineLeft) engine.Destroy(&mineLeft->object());
    Step();
  }
  auto* shot = Make("Mine")->AddComponent<engine::LandMine>();
  Step();
  shot->ApplyDamage(1);
  EXPECT_TRUE(shot->detonated()) << "any damage sets it off";
}

} // namespace
