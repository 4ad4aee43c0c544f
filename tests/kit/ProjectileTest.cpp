// Grenades on their fuse, and projectiles that ray each step and stick or explode.
#include "KitFixture.h"
#include "TargetDummy.h"

#include "platform/audio/AudioSystem.h"
#include "platform/kit/ArrowProjectile.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/GrenadeProjectile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::SceneObject;
using kit_testing::TargetDummy;

// Sends pooled grenades and arrows through a headless physics scene and checks what they hit, how
// much damage arrives and when the copy goes back. The two Register functions give the pool a
// builder for each kind, with two copies each. Fire spawns an arrow, tells it its pool index and
// launches it, and the tests then step the engine until it has landed. Box makes the obstacles,
// and Dummy adds a TargetDummy whose recorded hits and blasts the tests read.
class ProjectileTest : public kit_testing::KitFixture {
protected:
  SceneObject* Box(glm::vec3 at, int layer, glm::vec3 size = glm::vec3(1), std::string name = "Box") {
    SceneObject* o = Make(std::move(name));
    o->transform.SetPosition(at);
    o->SetLayer(layer);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
  }
  TargetDummy* Dummy(glm::vec3 at) { return Box(at, 13, glm::vec3(1), "Dummy")->AddComponent<TargetDummy>(); }
  // A grenade is a rigid body with a sphere collider, so physics moves it and it can rest on the
  // ground while the fuse runs.
  int RegisterGrenades() {
    return Pool().Register({"Grenade",
                            [](engine::Scene& s) {
                              SceneObject* g = s.CreateObject("Grenade");
                              g->SetLayer(8);
                              g->AddComponent<engine::SphereCollider>()->SetRadius(0.06f);
                              g->AddComponent<engine::Rigidbody>()->SetMass(0.4f);
                              g->AddComponent<engine::GrenadeProjectile>();
                              return g;
                            }},
                           2);
  }
  // The builder adds no collider or body, since an arrow finds its hits by ray. Launcher rounds
  // use the same template and differ only in explodeOnImpact.
  int RegisterArrows() {
    return Pool().Register({"Arrow",
                            [](engine::Scene& s) {
                              SceneObject* a = s.CreateObject("Arrow");
                              a->AddComponent<engine::ArrowProjectile>();
                              return a;
                            }},
                           2);
  }
  // The index must belong to a template with copies, because the spawned object is used without a
  // null check. Callers set gravity, extra damage or explosion on the returned arrow before the
  // next step, so these hold for the whole flight.
  engine::ArrowProjectile* Fire(int index, glm::vec3 from, glm::vec3 velocity) {
    SceneObject* a = Pool().SpawnPooledObj(index, from, glm::quat(1, 0, 0, 0));
    auto* arrow = a->GetComponent<engine::ArrowProjectile>();
    arrow->poolIndex = index;
    arrow->Launch(velocity);
    return arrow;
  }
};

TEST_F(ProjectileTest, GrenadeBlowsAtTheEndOfItsFuseAndGoesBack) {
  const int grenades = RegisterGrenades();
  Box({0, -0.5f, 0}, 10, {40, 1, 40}, "Ground");
  TargetDummy* near = Dummy({2, 0.5f, 0});
  TargetDummy* far = Dummy({12, 0.5f, 0});
  Step();
  SceneObject* g = Pool().SpawnPooledObj(grenades, {0, 0.3f, 0}, glm::quat(1, 0, 0, 0));
  auto* grenade = g->GetComponent<engine::GrenadeProjectile>();
  grenade->poolIndex = grenades;
  grenade->fuseTimeAmt = 1;
  StepSeconds(0.9);
  EXPECT_TRUE(near->blasts.empty()) << "still on its fuse";
  EXPECT_TRUE(g->activeSelf());
  StepSeconds(0.2);
  ASSERT_EQ(near->blasts.size(), 1u);
  // The copy is already inactive, but its transform still tells where it blew. The expected damage
  // is worked out from that distance, about 2 m, with the grenade's own blast settings.
  const float d = glm::distance(g->transform.position(), near->transform().position());
  EXPECT_NEAR(near->blasts[0], engine::FalloffDamage(grenade->blast, d), 2.f);
  EXPECT_GT(near->blasts[0], 100.f);
  EXPECT_TRUE(far->blasts.empty()) << "beyond its radius";
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(Pool().activeCount(grenades), 0);
  // Runs longer than another full fuse of 1 s, so a recycled copy that kept counting would show up
  // as a second blast.
  StepSeconds(1.5);
  EXPECT_EQ(near->blasts.size(), 1u) << "one blast per throw";
}

TEST_F(ProjectileTest, GrenadeTakenOverInFlightStartsItsFuseAgain) {
  const int grenades = RegisterGrenades(); // two copies
  Step();
  auto throwOne = [&] {
    auto* g =
        Pool().SpawnPooledObj(grenades, {0, 5, 0}, glm::quat(1, 0, 0, 0))->GetComponent<engine::GrenadeProjectile>();
    // Three seconds is longer than the whole test, so no grenade goes off and both copies are
    // still in the air at the third throw.
    g->fuseTimeAmt = 3;
    return g;
  };
  engine::GrenadeProjectile* first = throwOne();
  StepSeconds(0.5);
  throwOne();
  StepSeconds(0.5);
  // The first grenade is 1 s old and the second 0.5 s. The third throw finds no free copy and
  // takes the first, whose age must return to 0, or it would blow after 2 s and not 3.
  EXPECT_GT(first->age(), 0.9f);
  EXPECT_EQ(throwOne(), first) << "the oldest one in the air";
  EXPECT_FLOAT_EQ(first->age(), 0.f);
}

TEST_F(ProjectileTest, FastArrowStopsAtAThinWallAndSticksThenGoesBack) {
  const int arrows = RegisterArrows();
  SceneObject* wall = Box({0, 0, 10}, 10, {4, 4, 0.05f}, "Wall");
  Step();
  // 150 m/s covers 3 m a physics step: far more than the wall is thick.
  engine::ArrowProjectile* arrow = Fire(arrows, {0, 0, 0}, {0, 0, 150});
  arrow->gravityScale = 0;
  int marks = 0;
  arrow->onDamagingHit.Add([&] { ++marks; });
  StepSeconds(0.5);
  ASSERT_TRUE(arrow->stuck());
  EXPECT_EQ(marks, 0) << "a wall takes no damage: no hit marker";
  // The near face is at 10 - 0.05 / 2 = 9.975. Steps of 3 m end at 9 and then at 12, so no step
  // ends inside the wall and only the ray between them can find it.
  EXPECT_NEAR(arrow->transform().position().z, 10 - 0.025f, 0.01f);
  EXPECT_EQ(arrow->transform().parent(), &wall->transform);
  // Waits just past the stick time. The parent has to change from the wall back to the pool, or
  // the free copy would go on moving with the wall.
  StepSeconds(arrow->stickTime + 0.1);
  EXPECT_FALSE(arrow->object().activeSelf());
  EXPECT_EQ(arrow->transform().parent(), &Pool().transform());
}

TEST_F(ProjectileTest, ArrowInTheHeadCountsAsThePlayersHeadShot) {
  const int arrows = RegisterArrows();
  // The body stands 5 m below the line of flight, so the arrow can touch only the head box. A hit
  // recorded on the enemy must have been passed on by the body part.
  TargetDummy* enemy = Dummy({0, -5, 0});
  SceneObject* head = Box({0, 0, 5}, 13, glm::vec3(0.3f), "Head");
  head->SetTag("Flesh");
  auto* part = head->AddComponent<engine::BodyPartCollider>();
  part->SetEnemy(enemy);
  part->headShot = engine.RequireSystem<engine::AudioSystem>().clips().Get(engine::clipnames::kHeadShot);
  Step();
  engine::ArrowProjectile* arrow = Fire(arrows, {0, 0, 0}, {0, 0, 60});
  arrow->gravityScale = 0;
  arrow->damageAddAmt = 10;
  int marks = 0;
  arrow->onDamagingHit.Add([&] { ++marks; });
  StepSeconds(0.3);
  ASSERT_EQ(enemy->hits.size(), 1u);
  // The extra 10 is added to the base damage of 40 before the head shot multiplier, so it is
  // multiplied as well.
  EXPECT_FLOAT_EQ(enemy->hits[0].damage, (40 + 10) * engine::BodyPartCollider::kHeadShotMultiplier);
  EXPECT_EQ(marks, 1);
}

TEST_F(ProjectileTest, ArrowBreaksACrate) {
  const int arrows = RegisterArrows();
  SceneObject* crate = Box({0, 0, 6}, 1, glm::vec3(1), "Crate");
  auto* prop = crate->AddComponent<engine::BreakableProp>();
  Step();
  engine::ArrowProjectile* arrow = Fire(arrows, {0, 0, 0}, {0, 0, 60});
  arrow->gravityScale = 0;
  // Counts only hits that did damage: the wall in the earlier test gives 0 from the same event,
  // the crate gives 1.
  int marks = 0;
  arrow->onDamagingHit.Add([&] { ++marks; });
  StepSeconds(0.3);
  EXPECT_TRUE(prop->broken()) << "40 damage against 30 hit points";
  EXPECT_EQ(marks, 1);
  EXPECT_FALSE(arrow->object().activeSelf()) << "nothing left to stick in: back to the pool";
  EXPECT_EQ(arrow->transform().parent(), &Pool().transform());
}

TEST_F(ProjectileTest, LauncherRoundExplodesOnImpact) {
  const int rounds = RegisterArrows();
  Box({0, 0, 8}, 10, {4, 4, 0.2f}, "Wall");
  // The dummy's nearest side is at x = 1 and the round flies along x = 0, so it passes by and
  // strikes the wall at z = 7.9. Only the blast can reach the dummy.
  TargetDummy* besideTheWall = Dummy({1.5f, 0, 7});
  Step();
  engine::ArrowProjectile* round = Fire(rounds, {0, 0, 0}, {0, 0, 40});
  round->gravityScale = 0;
  round->explodeOnImpact = true;
  StepSeconds(0.5);
  EXPECT_EQ(besideTheWall->blasts.size(), 1u);
  EXPECT_FALSE(round->object().activeSelf()) << "back in the pool";
}

} // namespace
