// The capsule mover walking a course: steps, walls, ramps, sliding and landing.
#include "PhysicsFixture.h"

#include "platform/physics/CapsuleMover.h"

namespace {

using testing_support::PhysicsTest;

constexpr float kRadius = 0.4f, kHeight = 1.8f, kStand = kHeight / 2; // centre height over the ground

class MoverTest : public PhysicsTest {
public:
  void SetUp() override { Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }

  engine::CapsuleMover* Mover(glm::vec3 at) {
    engine::SceneObject* o = Make("Player");
    o->SetLayer(11);
    o->transform.SetPosition(at);
    auto* m = o->AddComponent<engine::CapsuleMover>();
    m->SetRadius(kRadius);
    m->SetHeight(kHeight);
    return m;
  }
  // Walks at `velocity` for `seconds`, the way a movement controller drives it each frame.
  void Walk(engine::CapsuleMover& m, glm::vec3 velocity, float seconds) {
    for (float t = 0; t < seconds; t += testing_support::kFrame) {
      m.SimpleMove(velocity, testing_support::kFrame);
      Step();
    }
  }
  // A thin ramp of this slope whose foot is at x = 2 in the lane.
  void Ramp(float lane, float degrees) {
    const float a = glm::radians(degrees);
    engine::SceneObject* r = Box("Ramp", {2 + 3 * std::cos(a), 3 * std::sin(a), lane}, {6, 0.1f, 3});
    r->transform.SetRotation(engine::Transform::Euler({0, 0, degrees}));
  }
};

TEST_F(MoverTest, WalksACourseOfStepsWallsAndRamps) {
  struct Case {
    const char* name;
    void (*build)(MoverTest&, float lane);
    bool passes;  // got past x = 3
    float height; // expected ground under the capsule at the end (when it stopped, 0)
  };
  const Case cases[] = {
      {"low step climbed",
       [](MoverTest& t, float z) {
         t.Box("Step", {5, 0.125f, z}, {6, 0.25f, 3});
       },
       true, 0.25f},
      {"high step stops it",
       [](MoverTest& t, float z) {
         t.Box("Step", {5, 0.3f, z}, {6, 0.6f, 3});
       },
       false, 0},
      {"wall stops it",
       [](MoverTest& t, float z) {
         t.Box("Wall", {2.1f, 1.5f, z}, {0.2f, 3, 3});
       },
       false, 0},
      {"gentle ramp climbed", [](MoverTest& t, float z) { t.Ramp(z, 20); }, true, -1},
      {"steep ramp stops it", [](MoverTest& t, float z) { t.Ramp(z, 60); }, false, 0},
      // Lower than the capsule plus its step height: the lift alone would have hit it.
      {"low roof it fits under",
       [](MoverTest& t, float z) {
         t.Box("Roof", {5, 2.15f, z}, {6, 0.3f, 3});
       },
       true, 0},
  };
  std::vector<engine::CapsuleMover*> movers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const float lane = 10.f * static_cast<float>(i);
    cases[i].build(*this, lane);
    movers.push_back(Mover({0, kStand + 0.05f, lane}));
    world.IgnoreLayerCollision(11, 11); // the lanes' movers never meet anyway
  }
  for (float t = 0; t < 2.5f; t += testing_support::kFrame) {
    for (auto* m : movers) m->SimpleMove({2, 0, 0}, testing_support::kFrame);
    Step();
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const glm::vec3 p = movers[i]->transform().position();
    EXPECT_EQ(p.x > 3, c.passes) << c.name << " x=" << p.x;
    EXPECT_TRUE(movers[i]->isGrounded()) << c.name;
    if (c.height >= 0)
      EXPECT_NEAR(p.y - kStand, c.height, 0.06f) << c.name;
    else
      EXPECT_GT(p.y - kStand, 0.5f) << c.name; // up the ramp
    if (!c.passes) {
      EXPECT_LT(p.x, 2 - kRadius * 0.5f) << c.name;                    // short of the obstacle's foot at x = 2
      EXPECT_NEAR(p.z, 10.f * static_cast<float>(i), 1e-3f) << c.name; // straight in: no drift
      EXPECT_NE(movers[i]->lastHit().collider, nullptr) << c.name;
    }
  }
}

TEST_F(MoverTest, SlidesAlongAWallItMeetsAtAnAngle) {
  engine::SceneObject* wall = Box("Wall", {2.1f, 1.5f, 0}, {0.2f, 3, 40});
  engine::CapsuleMover* m = Mover({0, kStand + 0.02f, 0});
  Walk(*m, glm::normalize(glm::vec3(1, 0, 1)) * 2.f, 2);
  const glm::vec3 p = m->transform().position();
  EXPECT_NEAR(p.x, 2 - kRadius, 0.05f);
  EXPECT_GT(p.z, 1.5f); // the part along the wall survives
  EXPECT_TRUE(m->collisionFlags() & engine::kCollidedSides);
  EXPECT_EQ(m->lastHit().object, wall);
  EXPECT_NEAR(glm::distance(m->lastHit().normal, glm::vec3(-1, 0, 0)), 0, 0.05f);
}

TEST_F(MoverTest, FallsUnderGravityAndLands) {
  engine::CapsuleMover* m = Mover({0, 4, 0});
  m->SimpleMove({0, 0, 0}, testing_support::kFrame);
  EXPECT_FALSE(m->isGrounded());
  EXPECT_LT(m->verticalSpeed, 0);
  Walk(*m, {0, 0, 0}, 1.5f);
  EXPECT_TRUE(m->isGrounded());
  EXPECT_NEAR(m->transform().position().y, kStand, 0.05f);
  EXPECT_EQ(m->verticalSpeed, 0);
  EXPECT_EQ(m->lastHit().object->name(), "Floor");
  // A jump leaves the ground and comes back to it.
  m->verticalSpeed = 4;
  Walk(*m, {0, 0, 0}, 0.2f);
  EXPECT_FALSE(m->isGrounded());
  EXPECT_GT(m->transform().position().y, kStand + 0.3f);
  Walk(*m, {0, 0, 0}, 1.5f);
  EXPECT_TRUE(m->isGrounded());
}

TEST_F(MoverTest, RaysFindTheCapsuleWhereItMovedThisFrame) {
  engine::CapsuleMover* m = Mover({0, kStand + 0.02f, 0});
  Step();
  m->Move({3, 0, 0});
  engine::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({3, 1, -5}, {0, 0, 1}, hit, 10, engine::LayerBit(11)));
  EXPECT_EQ(hit.collider, m);
  EXPECT_NEAR(hit.distance, 5 - kRadius, 0.02f);
}

} // namespace
