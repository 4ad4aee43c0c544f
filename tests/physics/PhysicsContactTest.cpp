// Dynamics and contact events: resting, the layer matrix and pair ignores, trigger and collision order.
#include "PhysicsFixture.h"

#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Collision.h"

#include <cmath>

namespace {

using testing_support::ContactRecorder;
using testing_support::PhysicsTest;

using ContactTest = PhysicsTest;

// Lets bodies fall, collide and cross volumes in a headless physics world, then checks where they
// end up and which callbacks each side was given. Tests build objects with the fixture's Box and
// Body, attach a ContactRecorder where callbacks matter, step the world, and compare positions,
// velocities and recorded lines. Recorders and starting motion are set before the stepping they
// observe, so the first line recorded is the first contact. Kinematic visitors have no motion of
// their own here: a test moves their transform before each step and the step turns the move into
// contacts.
TEST_F(ContactTest, DroppedBodyComesToRestOnTheFloorAndBothSidesHearIt) {
  // The floor is 1 thick and centred at -0.5, so its top is at y = 0 and a unit crate rests with
  // its centre at 0.5.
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
  // Folding hides how many stay lines there were. The absence of an exit line shows that the crate
  // never left the floor again after landing.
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
    // The crate's centre has 1.5 to fall before it rests at 0.5. If the floor does not stop it, it
    // drops below 0, so the sign of y tells the two outcomes apart.
    engine::Rigidbody* body = Body("Crate", {0, 2, 0}, 8);
    if (c.ignoreLayers) world.IgnoreLayerCollision(8, 0);
    // The layers are given in the opposite order to the call above, so this case passes only if
    // the matrix treats (8, 0) and (0, 8) as one entry.
    if (c.restoreLayers) world.IgnoreLayerCollision(0, 8, false);
    if (c.ignorePair) world.IgnoreCollision(*floor->GetComponent<engine::Collider>(), *body->collider());
    EXPECT_EQ(world.GetIgnoreLayerCollision(0, 8), c.ignoreLayers && !c.restoreLayers) << c.name;
    StepSeconds(1.5);
    EXPECT_EQ(body->position().y > 0, c.lands) << c.name << " y=" << body->position().y;
    // The layer matrix belongs to the world, which all cases share, so an ignore left on would
    // carry over into the next case. The pair ignore needs no undoing, since each case makes new
    // colliders.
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
  // The crate must really be resting on the floor first. Otherwise the fall below would say
  // nothing about a contact that already exists.
  ASSERT_NEAR(body->position().y, 0.5f, 0.05f);
  world.IgnoreCollision(*floor->GetComponent<engine::Collider>(), *body->collider());
  StepSeconds(0.5);
  // A centre below 0 has passed the floor's top face, so the solver has let go of a pair it was
  // holding apart.
  EXPECT_LT(body->position().y, 0);
}

// How the visitor crosses the trigger volume.
enum class Visitor { DynamicBody, KinematicBody, Mover };

// Runs one crossing for each kind of visitor and expects the same three lines from all of them,
// however the visitor is driven.
class TriggerOrderTest : public PhysicsTest, public testing::WithParamInterface<Visitor> {};

TEST_P(TriggerOrderTest, EnterStayExitInOrderOnBothSides) {
  // The volume spans x from -1 to 1, so a unit box coming from -4 starts to overlap it at -1.5 and
  // leaves it at 1.5.
  auto* volumeLog = Box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true)->AddComponent<ContactRecorder>();
  engine::SceneObject* visitor = nullptr;
  // Stays null for the two body kinds, and the frame loop uses that to decide whether there is a
  // mover to drive.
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
    // With gravity on, the dynamic visitor would fall away from the volume's height during its
    // approach.
    body->SetUseGravity(false);
    body->SetKinematic(GetParam() == Visitor::KinematicBody);
    // Only the dynamic body carries its own speed. The other two are moved by hand in the loop, at
    // the same 4 units a second.
    if (GetParam() == Visitor::DynamicBody) body->SetVelocity({4, 0, 0});
  }
  auto* visitorLog = visitor->AddComponent<ContactRecorder>();
  // At 60 frames a second this is 2.5 seconds, or 10 units of travel: from -4 to about 6, well
  // clear of the volume's far side.
  for (int frame = 0; frame < 150; ++frame) {
    if (GetParam() == Visitor::KinematicBody) visitor->transform.Translate({4 * testing_support::kFrame, 0, 0});
    if (mover) mover->Move({4 * testing_support::kFrame, 0, 0});
    Step();
  }
  EXPECT_GT(visitor->transform.position().x, 4);
  // The number of stay lines depends on speed and step size, so they are folded and only the order
  // is compared.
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
  // The velocity is already 1 from the push before, and 2 / 2 adds another 1, hence 2 in total.
  body->AddForce({0, 0, 2}, engine::ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().z, 2, 1e-4f); // 2 N s on 2 kg
  // The push along z acts 1 unit out along x, which gives it a lever arm about the y axis.
  body->AddForceAtPosition({0, 0, 1}, body->position() + glm::vec3(1, 0, 0), engine::ForceMode::Impulse);
  EXPECT_GT(glm::length(body->angularVelocity()), 0.1f); // off-centre pushes spin

  testing::internal::CaptureStderr();
  // Taken after the valid pushes, so the exact comparison below shows that refused calls leave the
  // velocity untouched.
  const glm::vec3 before = body->velocity();
  // The loop's three calls share one call site and so log one line. With the torque and the
  // velocity that makes three lines from five refused calls.
  for (int i = 0; i < 3; ++i) body->AddForce({NAN, 0, 0});
  body->AddTorque({0, INFINITY, 0});
  body->SetVelocity({NAN, NAN, NAN});
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(body->velocity(), before);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log; // three call sites, one line each
  // Stepping brings out a bad value that was stored as a pending force and not yet visible in the
  // velocity: it would reach the position here.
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
    // Put to sleep before the blast, so that being awake afterwards can only come from the
    // explosion.
    b->Sleep();
    EXPECT_TRUE(b->isSleeping());
    // Strength 10 fades in a straight line to nothing at radius 10, measured to the body's centre.
    // The body at distance 20 is beyond it and must not move at all.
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
    // 60 frames at 3 units a second carry the pusher from -3 to 0, the very place where the crate
    // started.
    pusher->transform().Translate({3 * testing_support::kFrame, 0, 0});
    Step();
  }
  EXPECT_NEAR(pusher->position().x, 0, 0.01f);
  // Two unit boxes side by side have centres 1 apart, so a crate that was pushed ends near 1 or
  // beyond. The bound of 0.5 leaves room for some overlap.
  EXPECT_GT(crate->position().x, 0.5f);
}

// Which pairs report what, for every kind of collider crossing every kind it can meet: the
// colliders nothing pushes sit in a broadphase tree of their own, and each kind must still find
// the kinds it reports with (a kinematic collider waking a sleeping body, a trigger on a static).
enum class Kind { Static, StaticTrigger, SleepingBody, Kinematic, KinematicTrigger, Body };

// One row of the table. Only the visitor's side is recorded, so a row says nothing about what the
// resident hears.
struct Meeting {
  Kind visitor, resident;
  const char* heard; // what the visitor hears first of the resident, or "" for nothing
};

std::string NameOf(Kind k) {
  // Indexed by the enum's value, so the names must keep the order of Kind, and a new kind needs
  // its name at the same place.
  constexpr const char* kNames[] = {"Static", "StaticTrigger", "SleepingBody", "Kinematic", "KinematicTrigger", "Body"};
  return kNames[static_cast<int>(k)];
}

class MeetingTest : public PhysicsTest, public testing::WithParamInterface<Meeting> {
public:
  // Builds a unit box of the given kind. The static kinds return before a Rigidbody is added. The
  // rest lose gravity so that they stay on the visitor's line, and only Kind::Body sets off by
  // itself.
  engine::SceneObject* Place(std::string name, Kind kind, glm::vec3 at) {
    const bool trigger = kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger;
    engine::SceneObject* o = Box(std::move(name), at, glm::vec3(1), 0, trigger);
    if (kind == Kind::Static || kind == Kind::StaticTrigger) return o;
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetKinematic(kind == Kind::Kinematic || kind == Kind::KinematicTrigger);
    if (kind == Kind::SleepingBody) body->Sleep();
    if (kind == Kind::Body) body->SetVelocity({4, 0, 0});
    return o;
  }
};

TEST_P(MeetingTest, EachKindFindsTheKindsItReportsWith) {
  const Meeting m = GetParam();
  engine::SceneObject* resident = Place("Resident", m.resident, {0, 0, 0});
  engine::SceneObject* visitor = Place("Visitor", m.visitor, {-4, 0, 0});
  auto* heard = visitor->AddComponent<ContactRecorder>();
  // 90 frames at 4 units a second cover 6 units, from -4 to about 2. Unit boxes first touch at x =
  // -1, about halfway through.
  for (int frame = 0; frame < 90; ++frame) {
    if (m.visitor == Kind::Kinematic || m.visitor == Kind::KinematicTrigger)
      visitor->transform.Translate({4 * testing_support::kFrame, 0, 0});
    Step();
  }
  // An empty log reads as "", so a row with "" demands that the visitor hears nothing during the
  // whole crossing.
  EXPECT_EQ(heard->lines.empty() ? "" : heard->lines.front(), std::string(m.heard));
  if (m.resident == Kind::SleepingBody && m.visitor == Kind::Kinematic) {
    EXPECT_GT(resident->transform.position().x, 0.1f); // woken and pushed
  }
}

// Two colliders that nothing pushes, such as a kinematic and a static, stay silent unless one of
// them is a trigger.
INSTANTIATE_TEST_SUITE_P(Kinds, MeetingTest,
                         testing::Values(Meeting{Kind::Kinematic, Kind::Static, ""},
                                         Meeting{Kind::Kinematic, Kind::Kinematic, ""},
                                         Meeting{Kind::Kinematic, Kind::StaticTrigger, "trigger enter Resident"},
                                         Meeting{Kind::Kinematic, Kind::KinematicTrigger, "trigger enter Resident"},
                                         Meeting{Kind::Kinematic, Kind::SleepingBody, "collision enter Resident"},
                                         Meeting{Kind::KinematicTrigger, Kind::Static, "trigger enter Resident"},
                                         Meeting{Kind::KinematicTrigger, Kind::Kinematic, "trigger enter Resident"},
                                         Meeting{Kind::KinematicTrigger, Kind::StaticTrigger, "trigger enter Resident"},
                                         Meeting{Kind::Body, Kind::Static, "collision enter Resident"},
                                         Meeting{Kind::Body, Kind::Kinematic, "collision enter Resident"},
                                         Meeting{Kind::Body, Kind::KinematicTrigger, "trigger enter Resident"},
                                         Meeting{Kind::Body, Kind::SleepingBody, "collision enter Resident"}),
                         [](const testing::TestParamInfo<Meeting>& info) {
                           // The name is built from the pair alone, and test names must be unique,
                           // so a pair may appear only once in the table.
                           return NameOf(info.param.visitor) + "Meets" + NameOf(info.param.resident);
                         });

// A kinematic body's velocities are its last step's move, and the solver knows them from the very
// step it strikes a body: a bat swung at a resting ball sends it off at the bat's speed at once.
TEST_F(ContactTest, KinematicVelocityIsItsLastMoveFromTheStepItStrikes) {
  // The unit boxes start with a gap of 0.5 between their faces, which the bat closes in about five
  // steps of 0.1.
  engine::Rigidbody* bat = Body("Bat", {-1.5f, 0, 0});
  bat->SetKinematic(true);
  engine::Rigidbody* ball = Body("Ball", {0, 0, 0});
  ball->SetUseGravity(false);
  auto* struck = ball->object().AddComponent<ContactRecorder>();
  constexpr float kStep = 0.02f, kSpeed = 5;
  // Stops at the first contact, so the velocities below are those of the striking step itself. The
  // limit of 20 ends the loop if they never meet.
  for (int i = 0; i < 20 && struck->lines.empty(); ++i) {
    bat->transform().Translate({kSpeed * kStep, 0, 0});
    // Steps the world directly with a known length, so a move of 0.1 over 0.02 seconds must read
    // back as exactly one step's speed, 5.
    world.PhysicsStep(engine, kStep);
  }
  ASSERT_FALSE(struck->lines.empty());
  EXPECT_NEAR(bat->velocity().x, kSpeed, 1e-3f);
  EXPECT_GT(ball->velocity().x, 0.8f * kSpeed);
  world.PhysicsStep(engine, kStep); // standing still
  EXPECT_EQ(bat->velocity(), glm::vec3(0));
  // That is 1.8 degrees within one step of 0.02 seconds, read back in radians a second, about
  // 1.57.
  bat->transform().Rotate({0, 90 * kStep, 0}); // 90 degrees a second about y
  world.PhysicsStep(engine, kStep);
  EXPECT_NEAR(bat->angularVelocity().y, glm::radians(90.f), 1e-3f);
  bat->SetVelocity({0, 0, 2}); // holds until the next step works out the move again
  EXPECT_EQ(bat->velocity(), glm::vec3(0, 0, 2));
  world.PhysicsStep(engine, kStep);
  EXPECT_EQ(bat->velocity(), glm::vec3(0));
}

} // namespace
