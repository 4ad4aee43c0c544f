// Dynamics and contact events: resting, the layer matrix and pair ignores, trigger and collision order.
#include "PhysicsFixture.h"

#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Collision.h"

#include <cmath>

namespace {

using testing_support::ContactRecorder;
using testing_support::PhysicsTest;

using ContactTest = PhysicsTest;

TEST_F(ContactTest, DroppedBodyComesToRestOnTheFloorAndBothSidesHearIt) {
  auto* floorRecorder = Box("Floor", {0, -0.5f, 0}, {20, 1, 20})->AddComponent<ContactRecorder>();
  engine::Rigidbody* body = Body("Crate", {0, 4, 0});
  auto* crateRecorder = body->object().AddComponent<ContactRecorder>();
  StepSeconds(4);
  EXPECT_NEAR(body->position().y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  EXPECT_EQ(body->object().transform.position(), body->position());
  ASSERT_FALSE(crateRecorder->lines.empty());
  EXPECT_EQ(crateRecorder->lines.front(), "collision enter Floor");
  EXPECT_EQ(floorRecorder->lines.front(), "collision enter Crate");
  EXPECT_EQ(crateRecorder->Folded(), (std::vector<std::string>{"collision enter Floor", "collision stay Floor"}));
}

TEST_F(ContactTest, LayerMatrixAndPairIgnoresStopContacts) {
  struct Case {
    const char* name;
    bool ignoreLayers, restoreLayers, ignorePair, lands;
  };
  const Case cases[] = {
      {"nothing ignored", false, false, false, true},
      {"layers ignored", true, false, false, false},
      {"layers ignored then restored", true, true, false, true},
      {"the pair ignored", false, false, true, false},
  };
  for (const Case& c : cases) {
    engine::SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
    engine::Rigidbody* body = Body("Crate", {0, 2, 0}, 8);
    if (c.ignoreLayers) world.IgnoreLayerCollision(8, 0);
    if (c.restoreLayers) world.IgnoreLayerCollision(0, 8, false);
    if (c.ignorePair) world.IgnoreCollision(*floor->GetComponent<engine::Collider>(), *body->collider());
    EXPECT_EQ(world.GetIgnoreLayerCollision(0, 8), c.ignoreLayers && !c.restoreLayers) << c.name;
    StepSeconds(1.5);
    EXPECT_EQ(body->position().y > 0, c.lands) << c.name << " y=" << body->position().y;
    world.IgnoreLayerCollision(8, 0, false);
    engine.Destroy(floor);
    engine.Destroy(&body->object());
    Step();
  }
}

TEST_F(ContactTest, IgnoringAPairThatTouchesEndsTheContact) {
  engine::SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine::Rigidbody* body = Body("Crate", {0, 0.5f, 0});
  StepSeconds(0.5);
  ASSERT_NEAR(body->position().y, 0.5f, 0.05f);
  world.IgnoreCollision(*floor->GetComponent<engine::Collider>(), *body->collider());
  StepSeconds(0.5);
  EXPECT_LT(body->position().y, 0);
}

// How the visitor crosses the trigger volume.
enum class Visitor { DynamicBody, KinematicBody, Mover };

class TriggerOrderTest : public PhysicsTest, public testing::WithParamInterface<Visitor> {};

TEST_P(TriggerOrderTest, EnterStayExitInOrderOnBothSides) {
  auto* volumeLog = Box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true)->AddComponent<ContactRecorder>();
  engine::SceneObject* visitor = nullptr;
  engine::CapsuleMover* mover = nullptr;
  if (GetParam() == Visitor::Mover) {
    visitor = Make("Visitor");
    visitor->transform.SetPosition({-4, 0, 0});
    mover = visitor->AddComponent<engine::CapsuleMover>();
    mover->SetRadius(0.3f);
    mover->SetHeight(1.f);
  } else {
    engine::Rigidbody* body = Body("Visitor", {-4, 0, 0});
    visitor = &body->object();
    body->SetUseGravity(false);
    body->SetKinematic(GetParam() == Visitor::KinematicBody);
    if (GetParam() == Visitor::DynamicBody) body->SetVelocity({4, 0, 0});
  }
  auto* visitorLog = visitor->AddComponent<ContactRecorder>();
  for (int frame = 0; frame < 150; ++frame) {
    if (GetParam() == Visitor::KinematicBody) visitor->transform.Translate({4 * testing_support::kFrame, 0, 0});
    if (mover) mover->Move({4 * testing_support::kFrame, 0, 0});
    Step();
  }
  EXPECT_GT(visitor->transform.position().x, 4);
  EXPECT_EQ(visitorLog->Folded(),
            (std::vector<std::string>{"trigger enter Volume", "trigger stay Volume", "trigger exit Volume"}));
  EXPECT_EQ(volumeLog->Folded(),
            (std::vector<std::string>{"trigger enter Visitor", "trigger stay Visitor", "trigger exit Visitor"}));
}

INSTANTIATE_TEST_SUITE_P(Visitors, TriggerOrderTest,
                         testing::Values(Visitor::DynamicBody, Visitor::KinematicBody, Visitor::Mover));

TEST_F(ContactTest, ForcesAndImpulsesMoveBodiesAndBadOnesAreRefusedOncePerCallSite) {
  engine::Rigidbody* body = Body("Crate", {0, 0, 0});
  body->SetUseGravity(false);
  body->SetMass(2);
  body->AddForce({0, 0, 1}, engine::ForceMode::VelocityChange);
  EXPECT_NEAR(body->velocity().z, 1, 1e-4f); // at once, mass ignored
  body->AddForce({0, 0, 2}, engine::ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().z, 2, 1e-4f); // 2 N s on 2 kg
  body->AddForceAtPosition({0, 0, 1}, body->position() + glm::vec3(1, 0, 0), engine::ForceMode::Impulse);
  EXPECT_GT(glm::length(body->angularVelocity()), 0.1f); // off-centre pushes spin

  testing::internal::CaptureStderr();
  const glm::vec3 before = body->velocity();
  for (int i = 0; i < 3; ++i) body->AddForce({NAN, 0, 0});
  body->AddTorque({0, INFINITY, 0});
  body->SetVelocity({NAN, NAN, NAN});
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(body->velocity(), before);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log; // three call sites, one line each
  Step(3);
  EXPECT_TRUE(std::isfinite(body->position().z));
  EXPECT_GT(body->position().z, 0);
}

TEST_F(ContactTest, ExplosionPushesAwayWithFalloffAndSleepingBodiesWake) {
  engine::Rigidbody* near = Body("Near", {2, 0, 0});
  engine::Rigidbody* far = Body("Far", {-6, 0, 0});
  engine::Rigidbody* outside = Body("Outside", {0, 0, 20});
  for (engine::Rigidbody* b : {near, far, outside}) {
    b->SetUseGravity(false);
    b->Sleep();
    EXPECT_TRUE(b->isSleeping());
    b->AddExplosionForce(10, {0, 0, 0}, 10, 0, engine::ForceMode::Impulse);
  }
  EXPECT_NEAR(near->velocity().x, 8, 1e-3f); // 10 x (1 - 2/10)
  EXPECT_NEAR(far->velocity().x, -4, 1e-3f); // 10 x (1 - 6/10), away from the blast
  EXPECT_EQ(outside->velocity(), glm::vec3(0));
  EXPECT_FALSE(near->isSleeping());
}

TEST_F(ContactTest, KinematicBodyPushesADynamicOne) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  engine::Rigidbody* pusher = Body("Pusher", {-3, 0.5f, 0});
  pusher->SetKinematic(true);
  engine::Rigidbody* crate = Body("Crate", {0, 0.5f, 0});
  for (int frame = 0; frame < 60; ++frame) {
    pusher->transform().Translate({3 * testing_support::kFrame, 0, 0});
    Step();
  }
  EXPECT_NEAR(pusher->position().x, 0, 0.01f);
  EXPECT_GT(crate->position().x, 0.5f);
}

} // namespace
