// The animator as the game drives it: conditions, exit times, cross-fades, triggers, layers,
// events, speed and normalised time, the pose on the parts, and the frame moment it runs in.
#include "AllocationCount.h"
#include "AnimFixture.h"

#include "platform/anim/AnimatedFields.h"
#include "platform/core/Engine.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using anim_testing::AnimFixture;
using anim_testing::HoldX;
using anim_testing::RampX;
using testing_support::kFrame;

// An empty subclass that gives these tests their own suite name. The tests share one rhythm: build
// an animator from JSON, change its inputs, step the engine, then read the state, the pose or the
// events. Inputs go in before the step, since the transition they ask for is taken during an
// update. RampX clips move x by one unit per second, so in many tests x reads directly as the
// seconds a clip has played.
class Animators : public AnimFixture {};

// States A (x = 0) and B (x = 1), with one transition A -> B.
std::string TwoStates(const std::string& transition, const std::string& parameters = "",
                      const std::string& clipA = HoldX("a", 0), const std::string& clipB = HoldX("b", 1)) {
  // Doubled braces are JSON braces and each single pair is a slot for an argument. The states look
  // their clips up by name, so a caller's own clips must still be named "a" and "b". The arguments
  // are pasted in unchanged, so their own braces need no doubling.
  return fmt::format(R"({{"parameters": [{}], "clips": [{}, {}],
    "layers": [{{"name": "Base", "states": [{{"name": "A", "clip": "a"}}, {{"name": "B", "clip": "b"}}],
                 "transitions": [{}]}}]}})",
                     parameters, clipA, clipB, transition);
}

// A bare list without brackets, because TwoStates puts it between its own. No defaults are given,
// so the tests rely on parameters starting at zero, false or unset: the "bool ifNot, false" case
// sets nothing and still expects the transition.
const char* kAllParameters = R"({"name": "f", "type": "float"}, {"name": "i", "type": "int"},
                                {"name": "b", "type": "bool"}, {"name": "t", "type": "trigger"})";

// One row of the condition table: set runs once on a fresh animator, and a single update then
// decides whether B is reached.
struct ConditionCase {
  const char* name;
  const char* conditions;
  std::function<void(engine::Animator&)> set;
  bool taken;
};

TEST_F(Animators, TransitionsTestEachConditionKind) {
  using engine::Animator;
  // The rows sit on both sides of each comparison and on its edge: greater and less exclude
  // equality, so 0.5 is neither greater nor less than 0.5. The last two rows show that a list of
  // conditions must hold as a whole.
  const ConditionCase cases[] = {
      {"trigger set", R"([{"parameter": "t", "mode": "if"}])", [](Animator& a) { a.SetTrigger("t"); }, true},
      {"trigger unset", R"([{"parameter": "t", "mode": "if"}])", [](Animator&) {}, false},
      {"bool if, true", R"([{"parameter": "b", "mode": "if"}])", [](Animator& a) { a.SetBool("b", true); }, true},
      {"bool if, false", R"([{"parameter": "b", "mode": "if"}])", [](Animator& a) { a.SetBool("b", false); }, false},
      {"bool ifNot, false", R"([{"parameter": "b", "mode": "ifNot"}])", [](Animator&) {}, true},
      {"bool ifNot, true", R"([{"parameter": "b", "mode": "ifNot"}])", [](Animator& a) { a.SetBool("b", true); },
       false},
      {"int equals, equal", R"([{"parameter": "i", "mode": "equals", "value": 7}])",
       [](Animator& a) { a.SetInteger("i", 7); }, true},
      {"int equals, other", R"([{"parameter": "i", "mode": "equals", "value": 7}])",
       [](Animator& a) { a.SetInteger("i", 2); }, false},
      {"int notEquals, other", R"([{"parameter": "i", "mode": "notEquals", "value": 7}])",
       [](Animator& a) { a.SetInteger("i", 2); }, true},
      {"int notEquals, equal", R"([{"parameter": "i", "mode": "notEquals", "value": 7}])",
       [](Animator& a) { a.SetInteger("i", 7); }, false},
      {"int greater, above", R"([{"parameter": "i", "mode": "greater", "value": 1}])",
       [](Animator& a) { a.SetInteger("i", 2); }, true},
      {"int greater, equal", R"([{"parameter": "i", "mode": "greater", "value": 1}])",
       [](Animator& a) { a.SetInteger("i", 1); }, false},
      {"int less, below", R"([{"parameter": "i", "mode": "less", "value": 1}])",
       [](Animator& a) { a.SetInteger("i", 0); }, true},
      {"int less, equal", R"([{"parameter": "i", "mode": "less", "value": 1}])",
       [](Animator& a) { a.SetInteger("i", 1); }, false},
      {"float greater, above", R"([{"parameter": "f", "mode": "greater", "value": 0.5}])",
       [](Animator& a) { a.SetFloat("f", 0.6f); }, true},
      {"float greater, equal", R"([{"parameter": "f", "mode": "greater", "value": 0.5}])",
       [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {"float less, below", R"([{"parameter": "f", "mode": "less", "value": 0.5}])",
       [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
      {"float less, equal", R"([{"parameter": "f", "mode": "less", "value": 0.5}])",
       [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {"all of two, both hold",
       R"([{"parameter": "b", "mode": "if"}, {"parameter": "i", "mode": "equals", "value": 3}])",
       [](Animator& a) {
         a.SetBool("b", true);
         a.SetInteger("i", 3);
       },
       true},
      {"all of two, one holds",
       R"([{"parameter": "b", "mode": "if"}, {"parameter": "i", "mode": "equals", "value": 3}])",
       [](Animator& a) { a.SetBool("b", true); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a =
        Play(TwoStates(fmt::format(R"({{"from": "A", "to": "B", "conditions": {}}})", c.conditions), kAllParameters));
    c.set(*a);
    Step();
    EXPECT_EQ(State(a), c.taken ? "B" : "A");
    // The transition has no blend time, so x cuts from 0 to 1 and no value in between is expected.
    EXPECT_FLOAT_EQ(X(), c.taken ? 1.f : 0.f) << "the pose follows the state in the same update";
    // Each row gets a new object, so parameters set by one row cannot leak into the next.
    engine.Destroy(animated);
  }
}

// One row of the exit time table. The transition is taken on a frame boundary, so takenAt is the
// earliest allowed moment and the test adds the slack.
struct ExitCase {
  const char* name;
  float length;
  bool loop;
  const char* transition;
  double setBoolAt; // seconds after the start; < 0: never
  double takenAt;   // seconds after the start at which B plays, within two frames
};

TEST_F(Animators, ExitTimesGateTransitionsOncePerLoop) {
  // An exit time is a fraction of the clip. Once a one-shot is past it, the gate stays open, so a
  // bool set at 1.3 s acts at once. A loop of 1 s opens it only at 0.5, 1.5 and so on, so a bool
  // set at 0.7 s waits until 1.5. A value above one counts loops: 2.5 loops of 0.5 s make 1.25 s.
  const ExitCase cases[] = {
      {"one-shot: leaves once half through", 1, false, R"({"from": "A", "to": "B", "exitTime": 0.5})", -1, 0.5},
      {"one-shot: finished first, leaves when the bool comes", 1, false,
       R"({"from": "A", "to": "B", "exitTime": 0.5, "conditions": [{"parameter": "b", "mode": "if"}]})", 1.3, 1.3},
      {"looping: the bool mid-loop waits for the next loop's exit point", 1, true,
       R"({"from": "A", "to": "B", "exitTime": 0.5, "conditions": [{"parameter": "b", "mode": "if"}]})", 0.7, 1.5},
      {"looping: exit time past one loop counts loops", 0.5, true, R"({"from": "A", "to": "B", "exitTime": 2.5})", -1,
       1.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = Play(TwoStates(c.transition, kAllParameters, RampX("a", c.length, c.loop)));
    const double start = Now();
    double taken = -1;
    // The four second limit ends the loop if the transition does not come. taken then stays at -1
    // and fails the lower bound below.
    while (Now() - start < 4 && taken < 0) {
      // The bool is set before the step so that the same frame can act on it. Setting it again on
      // later frames changes nothing, since a bool is not used up as a trigger is.
      if (c.setBoolAt >= 0 && Now() - start >= c.setBoolAt) a->SetBool("b", true);
      Step();
      if (State(a) == "B") taken = Now() - start;
    }
    EXPECT_GE(taken, c.takenAt - 1e-4);
    // Two frames are the worst case: the bool may be set almost a frame after its time, and the
    // step that acts on it ends one frame later. The small extra absorbs rounding in the summed
    // frame times.
    EXPECT_LE(taken, c.takenAt + 2 * kFrame + 1e-4);
    engine.Destroy(animated);
    Step();
  }
}

TEST_F(Animators, CrossFadeBlendsLinearlyOverItsTime) {
  // A holds x at 0 and B holds it at 1, so during the fade x is the blend weight itself.
  auto* a = Play(TwoStates(R"({"from": "A", "to": "B", "blend": 0.5, "offset": 0.25,
                              "conditions": [{"parameter": "t", "mode": "if"}]})",
                           kAllParameters));
  Step();
  a->SetTrigger("t");
  std::vector<float> xs;
  // The fade of 0.5 s takes 30 frames. The six extra frames let the checks after the loop see B
  // alone, with the transition over.
  for (int f = 0; f < 36; ++f) {
    Step();
    xs.push_back(X());
    if (f == 0) {
      EXPECT_TRUE(a->IsInTransition(0));
      EXPECT_EQ(State(a), "A") << "the current state is the one being left";
      EXPECT_EQ(a->GetNextStateInfo(0).name, "B");
      // A frame's seconds can be added to a normalised offset only because the clip is one second
      // long: 0.25 + 1/60 is about 0.267.
      EXPECT_NEAR(a->GetNextStateInfo(0).normalizedTime, 0.25f + kFrame, 1e-4) << "offset, then this frame";
    }
  }
  // The update that takes the trigger already advances the fade, hence f + 1. Frame 14 is the
  // fifteenth step: 15/60 s of 0.5 s gives 0.5, and frame 29 gives 1.
  for (int f : {0, 7, 14, 22, 29})
    EXPECT_NEAR(xs[static_cast<size_t>(f)], (f + 1) * kFrame / 0.5f, 1e-3) << "frame " << f;
  EXPECT_FLOAT_EQ(xs.back(), 1.f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_EQ(State(a), "B");
}

TEST_F(Animators, InterruptedCrossFadeContinuesFromThePoseItReached) {
  // The second transition starts from "Any", so it can be taken while the fade from A to B is
  // still running. The three clips hold 0, 1 and 3, which makes the pose that a fade starts from
  // visible in x.
  auto* a = Play(R"({"parameters": [{"name": "go", "type": "trigger"}, {"name": "back", "type": "trigger"}],
    "clips": [)" +
                 HoldX("a", 0) + "," + HoldX("b", 1) + "," + HoldX("c", 3) + R"(],
    "layers": [{"name": "Base", "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b"}, {"name": "C", "clip": "c"}],
      "transitions": [{"from": "A", "to": "B", "blend": 0.5, "conditions": [{"parameter": "go", "mode": "if"}]},
                      {"from": "Any", "to": "C", "blend": 0.5, "conditions": [{"parameter": "back", "mode": "if"}]}]}]})");
  a->SetTrigger("go");
  // Fifteen frames are 0.25 s, half of the fade, so x should be near 0.5.
  for (int f = 0; f < 15; ++f) Step();
  const float reached = X();
  ASSERT_NEAR(reached, 0.5f, 0.02f);
  a->SetTrigger("back");
  float previous = reached, largestStep = 0;
  // Thirty frames complete the second fade and one more leaves a margin, so that x can be compared
  // with 3 exactly.
  for (int f = 0; f < 31; ++f) {
    Step();
    largestStep = std::max(largestStep, std::abs(X() - previous));
    previous = X();
  }
  // A linear fade from 0.5 to 3 over 30 frames moves x by about 0.083 a frame. Starting the new
  // fade from A's or B's own pose instead would jump by about 0.5 and break this bound.
  EXPECT_LE(largestStep, (3 - reached) / 30 + 1e-3) << "no jump when the fade is interrupted";
  EXPECT_FLOAT_EQ(X(), 3.f);
  EXPECT_EQ(State(a), "C");
}

TEST_F(Animators, TriggersAreConsumedByTheTransitionThatUsesThem) {
  // "Fire" names both a trigger and a state here. The transition out of Fire needs its exit time
  // as well as the "Later" trigger, which lets the test set that trigger long before it can be
  // used.
  auto* a = Play(R"({"parameters": [{"name": "Fire", "type": "trigger"}, {"name": "Later", "type": "trigger"}],
    "clips": [)" +
                 HoldX("idle", 0) + "," + RampX("fire", 0.5) + "," + HoldX("after", 5) + R"(],
    "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle"}, {"name": "Fire", "clip": "fire"},
                                           {"name": "After", "clip": "after"}],
      "transitions": [{"from": "Any", "to": "Fire", "conditions": [{"parameter": "Fire", "mode": "if"}]},
                      {"from": "Fire", "to": "After", "exitTime": 1, "conditions": [{"parameter": "Later", "mode": "if"}]}]}]})");
  a->SetTrigger("Fire");
  a->SetTrigger("Later"); // no transition can use it yet: it waits
  Step();
  EXPECT_EQ(State(a), "Fire");
  EXPECT_FALSE(a->IsTriggerSet("Fire")) << "consumed";
  EXPECT_TRUE(a->IsTriggerSet("Later")) << "kept until a transition takes it";
  StepSeconds(0.2);
  const float midway = X();
  a->SetTrigger("Fire"); // an any-state transition may restart its own destination
  Step();
  EXPECT_LT(X(), midway) << "restarted";
  // The ramp has played for one frame since the restart, so x is one frame's time, where it was
  // about 0.2 before.
  EXPECT_NEAR(X(), kFrame, 1e-4);
  // Together with the restart frame this passes the end of the 0.5 s clip, which opens the exit
  // time of 1.
  StepSeconds(0.6);
  EXPECT_EQ(State(a), "After") << "the kept trigger was used once the exit time came";
  EXPECT_FALSE(a->IsTriggerSet("Later"));

  // Set and reset fall between two updates, so the any-state transition does not see the trigger.
  // Had it stayed set, the step would have gone back to Fire.
  a->SetTrigger("Fire");
  a->ResetTrigger("Fire");
  Step();
  EXPECT_EQ(State(a), "After") << "a reset trigger does nothing";
}

TEST_F(Animators, AnAnyStateTransitionThatMayNotRestartItselfLetsTheStatePlay) {
  // An int condition is not used up, so it holds on each frame while the value stays 2. Without
  // canTransitionToSelf set to false, Run would restart on each update and its time would stay
  // near one frame.
  auto* a = Play(R"({"parameters": [{"name": "AnimState", "type": "int"}],
    "clips": [)" +
                 HoldX("idle", 0) + "," + RampX("run", 1, true) + R"(],
    "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run"}],
      "transitions": [{"from": "Any", "to": "Run", "canTransitionToSelf": false,
                       "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 2}]}]}]})");
  a->SetInteger("AnimState", 2);
  StepSeconds(0.5);
  EXPECT_EQ(State(a), "Run");
  EXPECT_NEAR(a->GetCurrentStateInfo(0).normalizedTime, 0.5f, 2e-3) << "not restarted every frame";
}

// Layers: override blends toward its pose by its weight, additive adds its offsets on top.
TEST_F(Animators, LayersBlendByWeight) {
  // The base pose is x 1, y 2, yaw 30. The override clip keys position alone, with the same y as
  // the base, so its effect shows in x. The additive layer starts at weight 0, so the first checks
  // see only the two layers beneath it.
  auto* a = Play(R"({"clips": [
      {"name": "base", "length": 1, "loop": true, "tracks": [{"path": "", "keys": [{"time": 0, "position": [1, 2, 0], "rotation": [0, 30, 0]}]}]},
      {"name": "over", "length": 1, "loop": true, "tracks": [{"path": "", "keys": [{"time": 0, "position": [3, 2, 0]}]}]},
      {"name": "add", "length": 1, "loop": true, "tracks": [{"path": "", "keys": [{"time": 0, "position": [0, 2, 0], "rotation": [0, 20, 0]}]}]}],
    "layers": [{"name": "Base", "states": [{"name": "S", "clip": "base"}]},
               {"name": "Over", "weight": 0.5, "states": [{"name": "S", "clip": "over"}]},
               {"name": "Add", "blending": "additive", "weight": 0, "states": [{"name": "S", "clip": "add"}]}]})");
  auto yaw = [&] { return engine::Transform::ToEuler(animated->transform.localRotation()).y; };
  Step();
  EXPECT_NEAR(X(), 2.f, 1e-4) << "halfway from 1 to 3";
  EXPECT_NEAR(yaw(), 30.f, 1e-2) << "the override layer does not move what its clip does not key";
  // At full weight the additive layer adds its keyed values whole: y becomes 2 + 2 and yaw 30 +
  // 20. At 0.5 further down it adds half of each, giving 3 and 40.
  a->SetLayerWeight(2, 1);
  Step();
  EXPECT_NEAR(animated->transform.localPosition().y, 4.f, 1e-4) << "2 beneath, plus 2";
  EXPECT_NEAR(yaw(), 50.f, 1e-2) << "30 beneath, turned 20 more";
  a->SetLayerWeight(2, 0.5f);
  Step();
  EXPECT_NEAR(animated->transform.localPosition().y, 3.f, 1e-4);
  EXPECT_NEAR(yaw(), 40.f, 0.2f);

  // Both weights are changed to values that must not be kept: the first layer stays at 1 and 7 is
  // cut down to 1. With the override then at full weight, x is its own 3 and nothing of the base's
  // 1 remains.
  a->SetLayerWeight(0, 0.2f);
  a->SetLayerWeight(1, 7);
  Step();
  EXPECT_EQ(a->GetLayerWeight(0), 1.f) << "the first layer always applies in full";
  EXPECT_EQ(a->GetLayerWeight(1), 1.f) << "clamped";
  EXPECT_NEAR(X(), 3.f, 1e-4);
  EXPECT_EQ(a->GetLayerIndex("Add"), 2);
}

TEST_F(Animators, ALayerThatRestartsWhenShownPlaysItsClipFromTheStartEachTime) {
  auto* a = Play(R"({"clips": [)" + HoldX("idle", 0) + "," + RampX("hit", 0.2) + R"(],
    "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle"}]},
               {"name": "Hit", "weight": 0, "restartWhenShown": true, "states": [{"name": "Hit", "clip": "hit"}]}]})");
  // The hidden second is far longer than the 0.2 s hit clip. If the layer merely went on from
  // where its clock was, the first round would find the clip at its end.
  StepSeconds(1);
  EXPECT_FLOAT_EQ(X(), 0.f) << "weight 0 shows nothing";
  for (int round = 0; round < 2; ++round) {
    a->SetLayerWeight(1, 1);
    Step();
    // One frame of a 0.2 s clip is about 0.083 in normalised time, while x, which counts seconds,
    // is about 0.017.
    EXPECT_NEAR(a->GetCurrentStateInfo(1).normalizedTime, kFrame / 0.2f, 1e-4) << "round " << round;
    EXPECT_NEAR(X(), kFrame, 1e-4);
    // Plays the clip past its end, so that the second round passes only if showing the layer
    // restarts it.
    StepSeconds(0.2);
    a->SetLayerWeight(1, 0);
    // An update with the weight at 0 must come before the next round, so that the layer is really
    // hidden and then shown again.
    Step();
  }
}

// One row of the event table: the clip plays on the upper layer with the given speed and weight,
// and at lists the expected calls in order.
struct EventCase {
  const char* name;
  std::string clip;
  float speed;
  float layerWeight;
  double seconds;
  std::vector<double> at; // game times of the events, within a frame
};

TEST_F(Animators, EventsFireOncePerPassAtTheirTime) {
  // Times are in game seconds, so double speed halves them: 0.25 and 1.25 in the clip arrive at
  // 0.125 and 0.625, and the next, at 1.125, lies beyond the 1.1 s run. In the fast row three
  // frames are 0.05 s, or five passes of a 0.01 s loop, so one update must fire several events.
  // Its zeros only give the count.
  const EventCase cases[] = {
      {"looping: once each loop",
       RampX("c", 1, true, R"({"time": 0.25, "name": "Step"})"),
       1,
       1,
       3.1,
       {0.25, 1.25, 2.25}},
      {"one-shot: once, even while it holds", RampX("c", 1, false, R"({"time": 0.5, "name": "Step"})"), 1, 1, 3, {0.5}},
      {"at time 0: on entry", RampX("c", 1, true, R"({"time": 0, "name": "Step"})"), 1, 1, 2.1, {kFrame, 1, 2}},
      {"faster than the frame: every pass", RampX("c", 0.01f, true, R"({"time": 0.005, "name": "Step"})"), 1, 1,
       3 * kFrame, std::vector<double>(5, 0)},
      {"a layer at weight 0 fires none", RampX("c", 1, true, R"({"time": 0.25, "name": "Step"})"), 1, 0, 2, {}},
      {"double speed: twice as often",
       RampX("c", 1, true, R"({"time": 0.25, "name": "Step"})"),
       2,
       1,
       1.1,
       {0.125, 0.625}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clip under test sits on the second layer because the first applies in full whatever
    // weight it is given, which would make the weight 0 row impossible.
    auto* a = Play(R"({"clips": [)" + HoldX("idle", 0) + "," + c.clip + R"(],
      "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle"}]},
                 {"name": "Top", "weight": 1, "states": [{"name": "S", "clip": "c"}]}]})");
    a->speed = c.speed;
    a->SetLayerWeight(1, c.layerWeight);
    std::vector<double> at;
    std::vector<std::string> names;
    // The handler refers to lists that live for one round of the loop, so the animator must be
    // destroyed before the round ends. State and event names are copied into strings to be checked
    // after the call.
    a->onEvent.Add([&](const engine::AnimationEvent& e) {
      at.push_back(Now());
      names.emplace_back(std::string(e.state) + ":" + std::string(e.name));
      EXPECT_EQ(e.layer, 1);
    });
    const double start = Now();
    while (Now() - start < c.seconds - 1e-6) Step();
    // An assertion that stops the test, because the loop below indexes both lists by the same k.
    ASSERT_EQ(at.size(), c.at.size());
    // The row's name decides whether times are checked. Renaming the fast row without the word
    // "faster" would compare its events with the placeholder zeros.
    const bool timed = std::string(c.name).find("faster") == std::string::npos;
    for (size_t k = 0; k < at.size() && timed; ++k) EXPECT_NEAR(at[k] - start, c.at[k], kFrame + 1e-4) << "event " << k;
    for (const auto& n : names) EXPECT_EQ(n, "S:Step");
    engine.Destroy(animated);
    Step();
  }
}

// Stands in for a game component that owns an event hook.
struct Bound : engine::Component {
  int calls = 0;
};

TEST_F(Animators, ABoundEventCallsItsOperationWhileItsOwnerLives) {
  auto* a = Play(R"({"clips": [)" +
                 RampX("c", 0.5, true, R"({"time": 0.1, "name": "Shell"}, {"time": 0.2, "name": "Other"})") +
                 R"(], "layers": [{"name": "Base", "states": [{"name": "S", "clip": "c"}]}]})");
  // The owner is on a separate object, so destroying it leaves the animator playing and its events
  // still coming due.
  auto* ownerObject = Make("Owner");
  auto* owner = ownerObject->AddComponent<Bound>();
  // The lambda holds a raw pointer, which is valid only while the owner lives. Passing the owner
  // as well lets the animator tie the hook to that lifetime.
  a->BindEvent("Shell", *owner, [owner] { ++owner->calls; });
  // The loop is 0.5 s long, so "Shell" comes due at 0.1 and 0.6. The next, at 1.1, is just outside
  // the run. "Other" also fires in this time and must not be counted.
  StepSeconds(1.05);
  EXPECT_EQ(owner->calls, 2) << "only its own event, once a loop";
  engine.Destroy(ownerObject);
  StepSeconds(1); // would crash or count on if the hook outlived its owner
}

// One row of the speed table; the fields are the separate factors that act on the state's time.
struct SpeedCase {
  const char* name;
  float animatorSpeed;
  float stateSpeed;
  float parameter;
  float timeScale;
  engine::AnimatorUpdateMode mode;
  float normalizedAfterHalfASecond;
};

TEST_F(Animators, PlaybackSpeedScalesStateTime) {
  using Mode = engine::AnimatorUpdateMode;
  // The factors multiply: 0.5 s with the speed parameter at 3 gives 1.5. Negative speeds count as
  // 0, so playback does not run backwards. The clip is one second long, which makes normalised
  // time equal to the scaled seconds.
  const SpeedCase cases[] = {
      {"plain", 1, 1, 1, 1, Mode::Normal, 0.5f},
      {"animator speed 2", 2, 1, 1, 1, Mode::Normal, 1.f},
      {"state speed 0.5", 1, 0.5f, 1, 1, Mode::Normal, 0.25f},
      {"speed parameter 3", 1, 1, 3, 1, Mode::Normal, 1.5f},
      {"negative speed parameter reads as 0", 1, 1, -2, 1, Mode::Normal, 0},
      {"animator speed 0 freezes", 0, 1, 1, 1, Mode::Normal, 0},
      {"negative animator speed reads as 0", -1, 1, 1, 1, Mode::Normal, 0},
      {"time scale 0 freezes", 1, 1, 1, 0, Mode::Normal, 0},
      {"time scale 0.5 halves", 1, 1, 1, 0.5f, Mode::Normal, 0.25f},
      {"unscaled time ignores the time scale", 1, 1, 1, 0, Mode::UnscaledTime, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = Play(fmt::format(R"({{"parameters": [{{"name": "Mult", "type": "float", "default": 1}}], "clips": [{}],
      "layers": [{{"name": "Base", "states": [{{"name": "S", "clip": "c", "speed": {}, "speedParameter": "Mult"}}]}}]}})",
                               RampX("c", 1, true), c.stateSpeed));
    a->speed = c.animatorSpeed;
    a->updateMode = c.mode;
    a->SetFloat("Mult", c.parameter);
    // The time scale belongs to the engine and not to the animator, so it outlives the destroyed
    // object. It has to be put back to 1 below, or it would carry over into the next row.
    engine.time().timeScale = c.timeScale;
    StepSeconds(0.5);
    EXPECT_NEAR(a->GetCurrentStateInfo(0).normalizedTime, c.normalizedAfterHalfASecond, 1e-3);
    // The reported speed covers only the state's own factors. With animator speed 2, time runs
    // twice as fast but this still reads 1.
    EXPECT_NEAR(a->GetCurrentStateInfo(0).speed, c.stateSpeed * std::max(0.f, c.parameter), 1e-6);
    engine.time().timeScale = 1;
    engine.Destroy(animated);
    Step();
  }
}

TEST_F(Animators, NormalisedTimeCountsLoopsAndKeepsCountingPastAOneShotsEnd) {
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "one-shot");
    auto* a = Play(R"({"clips": [)" + RampX("c", 0.8f, loop) +
                   R"(], "layers": [{"name": "Base", "states": [{"name": "S", "clip": "c"}]}]})");
    StepSeconds(2);
    const engine::AnimatorStateInfo info = a->GetCurrentStateInfo(0);
    // Two seconds of a 0.8 s clip give 2.5 whether or not it loops. Only the pose differs: the
    // loop is 0.4 s into its third pass, the one-shot stays at 0.8.
    EXPECT_NEAR(info.normalizedTime, 2 / 0.8f, 1e-3);
    EXPECT_FLOAT_EQ(info.length, 0.8f);
    EXPECT_EQ(info.loop, loop);
    EXPECT_TRUE(info.IsName("S"));
    EXPECT_NEAR(X(), loop ? std::fmod(2.f, 0.8f) : 0.8f, 1e-3) << "a one-shot holds its last pose";
    engine.Destroy(animated);
    Step();
  }
}

// One row of the interpolation table: the keys, the mode, the clip time to sample and the value
// expected there.
struct Interpolated {
  const char* name;
  const char* keys;
  const char* interpolation;
  float at;
  float expected; // x, or yaw in degrees for rotation keys
};

TEST_F(Animators, KeysInterpolateLinearlySmoothlyAndRotationsTheShortWay) {
  // The smooth 0.25 follows from a slope of 0 at the first key and (4 - 0) / 2 = 2 at the second:
  // halfway, the curve is 0.5 - 2/8. The smooth rotation weight at 0.25 is 0.15625; mixing
  // quaternion components by it and normalising gives 13.2 degrees, where easing the angle itself
  // would give about 14.1. From 170 to -170 the short way is 20 degrees through 180, while
  // averaging the numbers would give 0.
  const Interpolated cases[] = {
      {"linear",
       R"([{"time": 0, "position": [0, 0, 0]}, {"time": 1, "position": [1, 0, 0]}, {"time": 2, "position": [4, 0, 0]}])",
       "linear", 0.5f, 0.5f},
      {"smooth: flat at the first key, steep toward the third",
       R"([{"time": 0, "position": [0, 0, 0]}, {"time": 1, "position": [1, 0, 0]}, {"time": 2, "position": [4, 0, 0]}])",
       "smooth", 0.5f, 0.25f},
      {"smooth passes through its keys",
       R"([{"time": 0, "position": [0, 0, 0]}, {"time": 1, "position": [1, 0, 0]}, {"time": 2, "position": [4, 0, 0]}])",
       "smooth", 1.f, 1.f},
      {"slerp halfway", R"([{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 90, 0]}])", "linear", 0.5f,
       45},
      {"slerp a quarter", R"([{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 90, 0]}])", "linear",
       0.25f, 22.5f},
      {"smooth eases out of a key", R"([{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 90, 0]}])",
       "smooth", 0.25f, 13.2f},
      {"short way across 180", R"([{"time": 0, "rotation": [0, 170, 0]}, {"time": 1, "rotation": [0, -170, 0]}])",
       "linear", 0.5f, 180},
      {"holds before the first key", R"([{"time": 0.5, "position": [2, 0, 0]}, {"time": 1, "position": [3, 0, 0]}])",
       "linear", 0.25f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = Play(fmt::format(
        R"({{"clips": [{{"name": "c", "length": 2, "interpolation": "{}", "tracks": [{{"path": "", "keys": {}}}]}}],
      "layers": [{{"name": "Base", "states": [{{"name": "S", "clip": "c"}}]}}]}})",
        c.interpolation, c.keys));
    // One frame times this speed equals the wanted clip time: for 0.5 the speed is 30, and 30/60 s
    // is 0.5 s. A single step therefore samples the exact point.
    a->speed = c.at / kFrame; // the first update lands on `at`
    Step();
    if (std::string(c.keys).find("rotation") != std::string::npos) {
      // Comparing rotations by their dot product avoids the jump of Euler angles at 180. The
      // absolute value is needed because q and -q are the same rotation.
      const float cosHalf =
          std::abs(glm::dot(animated->transform.localRotation(), engine::Transform::Euler({0, c.expected, 0})));
      // The dot product is the cosine of half the angle between them. Rounding can push it just
      // above 1, where acos returns NaN, hence the cap.
      EXPECT_LT(glm::degrees(2 * std::acos(std::min(1.f, cosHalf))), 0.2f);
    } else {
      EXPECT_NEAR(X(), c.expected, 1e-3f);
    }
    engine.Destroy(animated);
    Step();
  }
}

TEST_F(Animators, ClipsMoveThePartsFromTheirRestPose) {
  auto* model = Make("Model");
  model->transform.SetLocalPosition({5, 0, 0});
  // Track paths name children from the animator's object downwards, so these names must match
  // "chest/upperArmL" in the clip; an empty path is the object itself.
  auto* arm = model->CreateChild("chest")->CreateChild("upperArmL");
  // The rest pose is set before the controller is given, and differs from the identity so that
  // adding to it can be told from replacing it.
  arm->transform.SetLocalRotation(engine::Transform::Euler({0, 90, 0}));
  arm->transform.SetLocalPosition({0.2f, 1.4f, 0});
  auto* a = model->AddComponent<engine::Animator>();
  a->SetController(Load(R"({"parameters": [{"name": "Raise", "type": "bool"}],
    "clips": [{"name": "raise", "length": 1, "loop": true, "tracks": [
      {"path": "", "keys": [{"time": 0, "position": [1, 0, 0]}]},
      {"path": "chest/upperArmL", "keys": [{"time": 0, "rotation": [-90, 0, 0], "scale": [2, 1, 1]}]}]}],
    "layers": [{"name": "Base", "states": [{"name": "Rest", "length": 1}, {"name": "Raise", "clip": "raise"}],
      "transitions": [{"from": "Rest", "to": "Raise", "conditions": [{"parameter": "Raise", "mode": "if"}]},
                      {"from": "Raise", "to": "Rest", "conditions": [{"parameter": "Raise", "mode": "ifNot"}]}]}]})"));
  a->SetBool("Raise", true);
  Step();
  // The key's 1 is added to the rest position's 5.
  EXPECT_NEAR(model->transform.localPosition().x, 6.f, 1e-5);
  // The rest rotation stands on the left, so the key turns the arm about its own rested axes. The
  // two turns do not commute, so the reverse order would give another pose.
  const glm::quat expected = engine::Transform::Euler({0, 90, 0}) * engine::Transform::Euler({-90, 0, 0});
  EXPECT_NEAR(std::abs(glm::dot(arm->transform.localRotation(), expected)), 1.f, 1e-5) << "turned in its own frame";
  EXPECT_NEAR(arm->transform.localScale().x, 2.f, 1e-5);
  EXPECT_EQ(arm->transform.localPosition(), glm::vec3(0.2f, 1.4f, 0)) << "positions it has no track for stay";
  // Leaving the clip must undo all it moved, including scale, within this one update, since the
  // transition has no blend.
  a->SetBool("Raise", false);
  Step();
  EXPECT_NEAR(model->transform.localPosition().x, 5.f, 1e-5) << "a state with no clip: back to rest";
  EXPECT_NEAR(std::abs(glm::dot(arm->transform.localRotation(), engine::Transform::Euler({0, 90, 0}))), 1.f, 1e-5);
  EXPECT_NEAR(arm->transform.localScale().x, 1.f, 1e-5);
}

// A component with vector fields for clips, as the camera's animated offsets are.
struct CameraOffsets : engine::Component, engine::AnimatedFields {
  // camPosAnim starts away from zero so that the test can tell an added value from one that
  // overwrites the field.
  glm::vec3 camAngleAnim{0}, camPosAnim{0, 0.5f, 0};
  int AnimatedFieldIndex(std::string_view name) const override {
    // The index is what AnimatedField later takes; -1 marks a name this component does not have.
    return name == "camAngleAnim" ? 0 : name == "camPosAnim" ? 1 : -1;
  }
  // Every index but 0 yields camPosAnim, so callers must pass only an index that
  // AnimatedFieldIndex returned and must sort out -1 first.
  glm::vec3& AnimatedField(int index) override { return index == 0 ? camAngleAnim : camPosAnim; }
};

TEST_F(Animators, FieldTracksMoveComponentFieldsFromTheirRestValue) {
  auto* cam = Make("Camera");
  auto* offsets = cam->AddComponent<CameraOffsets>();
  auto* a = cam->AddComponent<engine::Animator>();
  a->SetController(Load(R"({"parameters": [{"name": "Tilt", "type": "trigger"}],
    "clips": [{"name": "tilt", "length": 1, "loop": true, "tracks": [
      {"path": "", "field": "camAngleAnim", "keys": [{"time": 0, "value": [0, 0, 4]}]},
      {"path": "", "field": "camPosAnim", "keys": [{"time": 0, "value": [0, -0.1, 0]}]}]}],
    "layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "Tilt", "clip": "tilt"}],
      "transitions": [{"from": "Idle", "to": "Tilt", "blend": 0.5, "conditions": [{"parameter": "Tilt", "mode": "if"}]}]}]})"));
  Step();
  EXPECT_EQ(offsets->camAngleAnim, glm::vec3(0));
  a->SetTrigger("Tilt");
  // A quarter second is half of the 0.5 s fade, so half of the keyed 4 is expected. Idle has no
  // clip and contributes the rest value 0.
  StepSeconds(0.25);
  EXPECT_NEAR(offsets->camAngleAnim.z, 2.f, 0.05f) << "halfway through the fade";
  StepSeconds(0.5);
  EXPECT_NEAR(offsets->camAngleAnim.z, 4.f, 1e-5);
  // The rest value 0.5 plus the keyed -0.1 gives 0.4.
  EXPECT_NEAR(offsets->camPosAnim.y, 0.4f, 1e-5) << "added to the value it had when bound";
}

// One row: how the animator is switched off, and whether it should come back restarted.
struct OffCase {
  const char* name;
  bool keepState;
  bool disableOnly;
  bool restarted;
};

TEST_F(Animators, DeactivatingTheObjectRestartsItDisablingPausesIt) {
  const OffCase cases[] = {
      {"object deactivated", false, false, true},
      {"object deactivated, state kept", true, false, false},
      {"component disabled", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bool is not set in any row, so A plays throughout and a change in its time can only come
    // from switching off and on. The integer shows whether parameters survive too.
    auto* a = Play(TwoStates(R"({"from": "A", "to": "B", "conditions": [{"parameter": "b", "mode": "if"}]})",
                             kAllParameters, RampX("a", 1, true)));
    a->keepStateOnDeactivate = c.keepState;
    a->SetInteger("i", 4);
    StepSeconds(0.3);
    const float before = a->GetCurrentStateInfo(0).normalizedTime;
    if (c.disableOnly)
      a->SetEnabled(false);
    else
      animated->SetActive(false);
    StepSeconds(0.5);
    EXPECT_NEAR(a->GetCurrentStateInfo(0).normalizedTime, before, 1e-6) << "no updates while off";
    if (c.disableOnly)
      a->SetEnabled(true);
    else
      animated->SetActive(true);
    // These reads come before any further step, so the restart must already have happened when the
    // object is active again. It returns parameters to their defaults as well as the state time to
    // 0.
    EXPECT_EQ(a->GetInteger("i"), c.restarted ? 0 : 4);
    EXPECT_NEAR(a->GetCurrentStateInfo(0).normalizedTime, c.restarted ? 0 : before, 1e-6);
    engine.Destroy(animated);
    Step();
  }
}

// Sets a trigger in OnFrame and reads the pose in OnLateFrame of the same frame.
struct Driver : engine::Component {
  engine::Ref<engine::Animator> animator;
  bool fire = false;
  float lateX = -1;
  // Clears the flag after use, so one request sets the trigger on one frame only.
  void OnFrame() override {
    if (fire) animator->SetTrigger("t");
    fire = false;
  }
  void OnLateFrame() override { lateX = animator->object().transform.localPosition().x; }
};

// B ramps from 0, so after its first frame x is one frame's time. If the animator ran before
// OnFrame or after OnLateFrame, the late read would still find A's 0.
TEST_F(Animators, RunsAfterOnFrameAndBeforeOnLateFrame) {
  auto* a = Play(TwoStates(R"({"from": "A", "to": "B", "conditions": [{"parameter": "t", "mode": "if"}]})",
                           kAllParameters, HoldX("a", 0), RampX("b", 1)));
  auto* driver = Make("Driver")->AddComponent<Driver>();
  driver->animator = a;
  Step();
  driver->fire = true;
  Step();
  EXPECT_NEAR(driver->lateX, kFrame, 1e-5) << "the late frame sees the pose of this frame's trigger";
}

TEST_F(Animators, MisuseIsLoggedAndChangesNothing) {
  auto* a =
      Play(TwoStates(R"({"from": "A", "to": "B", "conditions": [{"parameter": "b", "mode": "if"}]})", kAllParameters));
  // A misspelt name, a wrong type, a value that is not a number, an id out of range and a layer
  // that does not exist. Each call must leave the animator as it was, which the reads below
  // confirm.
  a->SetTrigger("Fier");
  a->SetBool("i", true); // an int
  a->SetFloat("f", NAN);
  a->SetInteger(99, 1);
  a->SetLayerWeight(3, 1);
  Step();
  EXPECT_EQ(State(a), "A");
  EXPECT_EQ(a->GetInteger("i"), 0);
  EXPECT_EQ(a->GetFloat("f"), 0.f);
  EXPECT_EQ(a->GetCurrentStateInfo(5).name, "");
  EXPECT_EQ(a->ParameterId("Fier"), -1);

  // An animator without a controller must bear both a trigger and an update, and must not disturb
  // the other one.
  auto* bare = Make("Bare")->AddComponent<engine::Animator>();
  EXPECT_FALSE(bare->isInitialized());
  bare->SetTrigger("Fire");
  Step();
  EXPECT_TRUE(a->isInitialized());
}

TEST_F(Animators, AWarmFrameAllocatesNothing) {
  // The controller mixes what an update can do: fades, an any-state interruption, an exit time,
  // events, smooth rotation keys on a child and an additive layer, so that the allocation count
  // covers those paths.
  const std::string json =
      R"({"parameters": [{"name": "go", "type": "trigger"}, {"name": "back", "type": "trigger"}, {"name": "i", "type": "int"}],
    "clips": [)" +
      RampX("a", 0.3f, true, R"({"time": 0.1, "name": "Tick"})") + "," + HoldX("b", 1) + "," + HoldX("c", 3) + R"(,
      {"name": "top", "length": 0.4, "loop": true, "interpolation": "smooth", "tracks": [{"path": "p", "keys": [
        {"time": 0, "rotation": [0, 0, 0]}, {"time": 0.2, "rotation": [20, 10, 0]}, {"time": 0.4, "rotation": [0, 0, 0]}]}]}],
    "layers": [{"name": "Base", "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b"}, {"name": "C", "clip": "c"}],
      "transitions": [{"from": "A", "to": "B", "blend": 0.2, "conditions": [{"parameter": "go", "mode": "if"}]},
                      {"from": "Any", "to": "C", "blend": 0.2, "conditions": [{"parameter": "back", "mode": "if"}]},
                      {"from": "C", "to": "A", "blend": 0.1, "exitTime": 0.5}]},
               {"name": "Top", "blending": "additive", "states": [{"name": "T", "clip": "top"}]}]})";
  std::vector<engine::Animator*> all;
  int ticks = 0;
  // Loaded once and shared by the twenty animators, each of which plays it on its own model.
  const auto controller = Load(json);
  for (int k = 0; k < 20; ++k) {
    auto* model = Make("Model");
    model->CreateChild("p");
    auto* a = model->AddComponent<engine::Animator>();
    a->SetController(controller);
    a->onEvent.Add([&ticks](const engine::AnimationEvent&) { ++ticks; });
    all.push_back(a);
  }
  // The pattern repeats every 40 frames. The fade started by "go" takes 0.2 s, or 12 frames, and
  // "back" comes 7 frames after it, while the fade is still running.
  auto drive = [&](int frame) {
    for (auto* a : all) {
      if (frame % 40 == 5) a->SetTrigger("go");
      if (frame % 40 == 12) a->SetTrigger("back"); // interrupts the fade
      a->SetInteger("i", frame);
    }
  };
  // A warm-up of three full patterns, so that buffers which grow on first use have reached their
  // size before counting starts.
  for (int f = 0; f < 120; ++f) {
    drive(f);
    Step();
  }
  const long before = anim_testing::AllocationCount();
  for (int f = 0; f < 120; ++f) {
    drive(f);
    // Calls the animation update directly instead of Step, so allocations made by the rest of an
    // engine frame are not counted.
    anims.Animate(engine);
  }
  EXPECT_EQ(anim_testing::AllocationCount() - before, 0);
  // Guards against an empty success: no allocations would prove little if the clips had not run
  // and fired events.
  EXPECT_GT(ticks, 0);
}

} // namespace
