// Joints: hinge and cone-twist limits hold while a body swings, and a link never outlives a body.
#include "PhysicsFixture.h"

#include "platform/physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using testing_support::PhysicsTest;

class JointTest : public PhysicsTest {
protected:
  // A fixed (kinematic) upper box at 3 m and a dynamic box hanging from its bottom face.
  engine::Rigidbody* upper = nullptr;
  engine::Rigidbody* lower = nullptr;

  void SetUp() override { MakePair(); }
  void MakePair() {
    engine::SceneObject* top = Box("Upper", {0, 3, 0}, {0.1f, 0.3f, 0.1f});
    upper = top->AddComponent<engine::Rigidbody>();
    upper->SetKinematic(true);
    lower = Body("Lower", {0, 2.7f, 0});
    lower->maxAngularVelocity = 50; // so a kick can reach a wide limit
    static_cast<engine::BoxCollider*>(lower->collider())->SetSize({0.1f, 0.3f, 0.1f});
  }
  template <typename J> J* Join(const glm::vec3& axis) {
    auto* joint = lower->object().AddComponent<J>();
    joint->Connect(*upper, {0, 0.15f, 0}, axis);
    return joint;
  }
  // The lower box's turn from its rest pose about `axis` of the upper one, degrees.
  float TwistAbout(const glm::vec3& axis) const {
    const glm::quat q = glm::inverse(upper->transform().rotation()) * lower->transform().rotation();
    return glm::degrees(2 * std::atan2(glm::dot(glm::vec3(q.x, q.y, q.z), axis), q.w));
  }
  // How far the lower box's long axis has swung away from straight down, degrees.
  float Swing() const {
    const glm::vec3 down =
        glm::inverse(upper->transform().rotation()) * (lower->transform().rotation() * glm::vec3(0, -1, 0));
    return glm::degrees(std::acos(std::clamp(-down.y, -1.f, 1.f)));
  }
};

// Degrees: a hard hit overshoots by about one step's travel before the limit pushes it back.
constexpr float kSlack = 10;

TEST_F(JointTest, HingeTurnsOnlyBetweenItsLimits) {
  struct Case {
    const char* name;
    float low, high, spin; // degrees, degrees, rad/s about the hinge axis (about 8 degrees a step at most)
    bool reachesHigh;      // which limit the spin drives it into
  };
  const Case cases[] = {
      {"a knee kicked forward stops bent", 0, 120, 8, true},
      {"a knee kicked backward stops straight", 0, 120, -8, false},
      {"a narrow hinge both ways", -20, 20, 6, true},
      {"a narrow hinge the other way", -20, 20, -6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* hinge = Join<engine::HingeJoint>({1, 0, 0});
    hinge->SetLimits(c.low, c.high);
    hinge->SetSoftness(1);
    Step(2);
    ASSERT_TRUE(hinge->isLinked());
    // Spun about the pivot, with no gravity to slow it: only the limit stops it.
    lower->SetUseGravity(false);
    lower->SetAngularVelocity({c.spin, 0, 0});
    lower->SetVelocity(glm::cross(glm::vec3(c.spin, 0, 0), glm::vec3(0, -0.15f, 0)));
    float lowest = 0, highest = 0;
    for (int i = 0; i < 120; ++i) {
      Step();
      lowest = std::min(lowest, TwistAbout({1, 0, 0}));
      highest = std::max(highest, TwistAbout({1, 0, 0}));
      EXPECT_LT(std::abs(TwistAbout({0, 0, 1})), 2.f) << "it only turns about its axis";
    }
    EXPECT_GE(lowest, c.low - kSlack);
    EXPECT_LE(highest, c.high + kSlack);
    EXPECT_GE(TwistAbout({1, 0, 0}), c.low - 2) << "pushed back inside";
    EXPECT_LE(TwistAbout({1, 0, 0}), c.high + 2) << "pushed back inside";
    if (c.reachesHigh)
      EXPECT_GT(highest, c.high - 10);
    else
      EXPECT_LT(lowest, c.low + 10);
    // Back at rest for the next case.
    engine.Destroy(hinge);
    Step();
    lower->transform().SetPositionAndRotation({0, 2.7f, 0}, glm::quat(1, 0, 0, 0));
    lower->SetVelocity({0, 0, 0});
    lower->SetAngularVelocity({0, 0, 0});
  }
}

TEST_F(JointTest, ConeTwistKeepsTheSwingInsideItsCone) {
  auto* cone = Join<engine::ConeTwistJoint>({0, -1, 0});
  cone->SetLimits(30, 30, 10);
  cone->SetSoftness(1);
  Step(2);
  ASSERT_TRUE(cone->isLinked());
  lower->SetAngularVelocity({10, 0, 6});
  float widest = 0;
  for (int i = 0; i < 120; ++i) {
    Step();
    widest = std::max(widest, Swing());
  }
  EXPECT_GT(widest, 20.f) << "the push swings it";
  EXPECT_LE(widest, 30 + kSlack);
  EXPECT_LE(Swing(), 32.f) << "pushed back inside";
  // Hanging from the pivot: the box's top stays at the upper box's bottom.
  const glm::vec3 pivot = lower->transform().TransformPoint({0, 0.15f, 0});
  EXPECT_LT(glm::distance(pivot, glm::vec3(0, 2.85f, 0)), 0.02f);
}

TEST_F(JointTest, LinksComeAndGoWithTheirBodies) {
  struct Case {
    const char* name;
    std::function<void()> change;
    int joints, links; // after the change and a step
  };
  const Case cases[] = {
      {"both in the world", [] {}, 1, 1},
      {"its own object destroyed", [this] { engine.Destroy(&lower->object()); }, 0, 0},
      {"the connected object destroyed", [this] { engine.Destroy(&upper->object()); }, 1, 0},
      {"the connected object switched off", [this] { upper->object().SetActive(false); }, 1, 0},
      {"switched off and on again",
       [this] {
         upper->object().SetActive(false);
         Step();
         upper->object().SetActive(true);
       },
       1, 1},
      {"its own body made kinematic and back",
       [this] {
         lower->SetKinematic(true);
         Step();
         lower->SetKinematic(false);
       },
       1, 1},
      {"both kinematic: nothing to hold", [this] { lower->SetKinematic(true); }, 1, 0},
      {"the joint removed", [this] { engine.Destroy(lower->object().GetComponent<engine::Joint>()); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) MakePair();
    Join<engine::HingeJoint>({1, 0, 0});
    const engine::Ref<engine::Rigidbody> bodies[] = {upper, lower}; // a case may destroy one
    lower->SetAngularVelocity({5, 0, 0});
    Step(3);
    c.change();
    Step(2);
    EXPECT_EQ(world.jointCount(), c.joints);
    EXPECT_EQ(world.linkedJointCount(), c.links);
    // Whatever is left keeps stepping.
    Step(30);
    for (const engine::Ref<engine::Rigidbody>& body : bodies)
      if (body) {
        EXPECT_TRUE(std::isfinite(body->position().y));
      }
    for (const engine::Ref<engine::Rigidbody>& body : bodies)
      if (body) engine.Destroy(&body->object());
    Step();
    EXPECT_EQ(world.jointCount(), 0);
    EXPECT_EQ(world.linkedJointCount(), 0);
    EXPECT_EQ(world.colliderCount(), 0);
  }
}

TEST_F(JointTest, BadInputIsRefusedBeforeBulletSeesIt) {
  auto* hinge = lower->object().AddComponent<engine::HingeJoint>();
  hinge->Connect(*upper, {0, 0, 0}, {0, 0, 0});
  hinge->Connect(*lower, {0, 0, 0}, {1, 0, 0});
  hinge->Connect(*upper, {0, NAN, 0}, {1, 0, 0});
  Step(2);
  EXPECT_EQ(hinge->connectedBody(), nullptr);
  EXPECT_FALSE(hinge->isLinked());

  // Limits that are not numbers leave the last good ones in force.
  hinge->Connect(*upper, {0, 0.15f, 0}, {1, 0, 0});
  hinge->SetLimits(-10, 10);
  hinge->SetLimits(NAN, 10);
  auto* cone = upper->object().AddComponent<engine::ConeTwistJoint>();
  cone->SetLimits(30, INFINITY, 10);
  Step(2);
  EXPECT_TRUE(hinge->isLinked());
  EXPECT_EQ(hinge->lowLimit(), -10);
  EXPECT_EQ(cone->swingLimit2(), 45);
  lower->SetAngularVelocity({8, 0, 0});
  Step(30);
  EXPECT_TRUE(std::isfinite(lower->position().y));
}

} // namespace
