// Transforms: world and local poses through a hierarchy, Euler round trips, re-parenting.
#include "support/HeadlessEngine.h"

#include <glm/gtc/epsilon.hpp>

namespace {

using testing_support::HeadlessEngine;

// Compares vectors component by component within a tolerance, since rotated and scaled positions
// carry rounding errors. The tests below use it on a small parent and child hierarchy, moving
// between world and local poses, and also check Euler conversion and how re-parenting changes the
// active state.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

class Transforms : public HeadlessEngine {};

TEST_F(Transforms, ChildFollowsParentPoseAndKeepsWorldPoseWhenReparented) {
  auto* parent = Make("parent");
  auto* child = parent->CreateChild("child");
  parent->transform.SetPosition({10, 0, 0});
  parent->transform.SetEulerAngles({0, 90, 0}); // yaw right: forward becomes +X
  parent->transform.SetLocalScale({2, 2, 2});
  child->transform.SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(parent->transform.forward(), {1, 0, 0}));
  // The child's local (0, 0, 1) is scaled by 2 and turned onto +X, giving (2, 0, 0); the parent's
  // position (10, 0, 0) makes it 12.
  EXPECT_TRUE(Near(child->transform.position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child->transform.InverseTransformPoint(child->transform.position()), {0, 0, 0}));

  // With true the world pose is kept and the local values are recomputed.
  child->transform.SetParent(nullptr, true);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_TRUE(Near(child->transform.position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child->transform.lossyScale(), {2, 2, 2}));
  // With false the local values are kept, so (12, 0, 0) is now read relative to the scaled, turned
  // parent and the child moves in the world.
  child->transform.SetParent(&parent->transform, false);
  EXPECT_TRUE(Near(child->transform.localPosition(), {12, 0, 0}));
}

TEST_F(Transforms, EulerAnglesRoundTripAndPitchLooksDown) {
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 90.5f, 0), glm::vec3(45, 180, 270)}) {
    SCOPED_TRACE(e.x + e.y + e.z);
    const glm::quat q = engine::Transform::Euler(e);
    const glm::quat back = engine::Transform::Euler(engine::Transform::ToEuler(q));
    // q and -q are the same rotation, so the dot product may be 1 or -1. Comparing quaternions
    // also avoids failing on different angles that mean the same turn.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f);
  }
  auto* o = Make();
  o->transform.SetEulerAngles({30, 0, 0});
  EXPECT_LT(o->transform.forward().y, 0.f);
  o->transform.LookAt({0, 0, -5});
  EXPECT_TRUE(Near(o->transform.forward(), {0, 0, -1}));
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
  auto* off = Make("off");
  off->SetActive(false);
  auto* o = Make("o");
  auto* c = o->AddComponent<engine::Component>();
  EXPECT_TRUE(c->isActiveAndEnabled());
  o->transform.SetParent(&off->transform);
  // The component is still enabled itself; the inactive parent is what turns it off.
  EXPECT_FALSE(c->isActiveAndEnabled());
  o->transform.SetParent(&o->transform); // onto itself: refused
  EXPECT_EQ(o->parent(), off);
}

} // namespace
