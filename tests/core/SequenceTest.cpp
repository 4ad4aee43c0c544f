// Sequences: every wait kind under time scales, stopping, deactivation, nesting; scheduled calls.
#include "support/HeadlessEngine.h"

#include "platform/core/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::HeadlessEngine;
using testing_support::kFrame;

// Checks when coroutine sequences resume, what ends them, and how named scheduled calls differ
// from them. Host is an empty component that owns the sequences and calls; a test starts a
// coroutine on it, moves the engine on by frames or seconds, then reads counters or logs the
// coroutine writes through references. Those targets have to outlive any frame in which the
// coroutine can still resume. Frame counts follow from 60 frames a second, and the time scale
// slows or freezes scaled waits but not StepSeconds itself.
struct Host : engine::Component {};

class Sequences : public HeadlessEngine {
protected:
  // Member initialisers run after the base class is built, so Make can already use the engine
  // here.
  Host* host = Make("host")->AddComponent<Host>();
};

// Sets `resumedAt` to the frame count at which the wait ended.
engine::Sequence WaitThenMark(engine::detail::WaitAwaiter wait, const engine::Time& time,
                              std::optional<uint64_t>& resumedAt) {
  // The awaiter is taken by value and so lives in the coroutine's frame; time and resumedAt are
  // references that the caller must keep alive.
  co_await wait;
  resumedAt = time.frameCount;
}

struct WaitCase {
  const char* name;
  engine::detail::WaitAwaiter wait;
  float timeScale;
  std::optional<int> framesUntilResume; // none: never within 240 frames
};

TEST_F(Sequences, EveryWaitKindUnderTimeScales) {
  // 60 fps frames; physics steps every 0.02 scaled s.
  const WaitCase cases[] = {
      {"Wait 0.5 s at scale 1", engine::Wait(0.5f), 1.f, 30},
      {"Wait 0.5 s at scale 0.5", engine::Wait(0.5f), 0.5f, 60},
      {"Wait 0.5 s at scale 0", engine::Wait(0.5f), 0.f, std::nullopt},
      {"Wait 0 s waits one frame", engine::Wait(0.f), 1.f, 1},
      {"WaitReal 0.5 s at scale 1", engine::WaitReal(0.5f), 1.f, 30},
      {"WaitReal 0.5 s at scale 0.5", engine::WaitReal(0.5f), 0.5f, 30},
      {"WaitReal 0.5 s at scale 0", engine::WaitReal(0.5f), 0.f, 30},
      {"NextFrame at scale 0", engine::NextFrame(), 0.f, 1},
      {"NextFrame at scale 1", engine::NextFrame(), 1.f, 1},
      {"EndOfFrame at scale 0", engine::EndOfFrame(), 0.f, 1},
      {"NextPhysicsStep at scale 0", engine::NextPhysicsStep(), 0.f, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.time().timeScale = c.timeScale;
    Step(); // start from a frame boundary
    std::optional<uint64_t> resumedAt;
    // The first frame after the start counts as 1. If frameCount is 10 here, startFrame is 11; a
    // 0.5 s wait takes 30 frames and resumes in frame 40, and 40 - 11 + 1 = 30.
    const uint64_t startFrame = engine.time().frameCount + 1;
    host->StartSequence(WaitThenMark(c.wait, engine.time(), resumedAt));
    EXPECT_FALSE(resumedAt) << "no wait ends inside the call that started it";
    // Stops as soon as the wait ends, or after 240 frames, which is 4 s of real time and well past
    // the longest expected wait of 60 frames.
    for (int i = 0; i < 240 && !resumedAt; ++i) Step();
    if (c.framesUntilResume) {
      ASSERT_TRUE(resumedAt);
      EXPECT_EQ(static_cast<int>(*resumedAt - startFrame) + 1, *c.framesUntilResume);
    } else {
      EXPECT_FALSE(resumedAt);
      // The waiting coroutine refers to resumedAt, which ends with this pass of the loop, so it
      // must not be left to resume under a later case's time scale.
      host->StopAllSequences();
    }
  }
}

struct StepCounter : engine::Component {
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

engine::Sequence RecordSteps(const StepCounter& counter, std::vector<int>& seen) {
  for (;;) {
    // The loop has no exit of its own; the sequence lasts until it is stopped or its owner goes.
    co_await engine::NextPhysicsStep();
    // The counter already includes the step just taken, because the wait resumes after
    // OnPhysicsStep. With 50 steps before, the first value seen is 51.
    seen.push_back(counter.steps);
  }
}

TEST_F(Sequences, PhysicsStepWaitsResumeOncePerStepAndFollowTheTimeScale) {
  auto* counter = Make("counter")->AddComponent<StepCounter>();
  std::vector<int> seen;
  Step();
  host->StartSequence(RecordSteps(*counter, seen));
  for (float scale : {1.f, 0.5f, 2.f}) {
    SCOPED_TRACE(scale);
    engine.time().timeScale = scale;
    seen.clear();
    const int before = counter->steps;
    StepSeconds(1);
    const int steps = counter->steps - before;
    // One real second gives about 50, 25 and 100 steps at the three scales. The tolerance of 1
    // allows for scaled time left over between steps.
    EXPECT_NEAR(steps, 50 * scale, 1) << "0.02 s steps of scaled time";
    // One entry per step, even at scale 2, where a frame of 1/30 scaled second can hold two steps.
    ASSERT_EQ(static_cast<int>(seen.size()), steps);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], before + static_cast<int>(i) + 1);
  }
}

TEST_F(Sequences, EndOfFrameResumesAfterTheLateMomentOfTheSameFrame) {
  std::vector<std::string> order;
  struct Late : engine::Component {
    std::vector<std::string>* order;
    void OnLateFrame() override { order->push_back("late"); }
  };
  auto* late = Make("late")->AddComponent<Late>();
  late->order = &order;
  // Takes the vector as a parameter instead of capturing it: captures live in the lambda object,
  // not in the coroutine's frame, and would be lost if the lambda went first.
  auto seq = [](std::vector<std::string>& o) -> engine::Sequence {
    co_await engine::NextFrame();
    o.push_back("next-frame");
    co_await engine::EndOfFrame();
    o.push_back("end-of-frame");
  };
  Step();
  host->StartSequence(seq(order));
  // Removes the "late" entry of the Step above. The sequence has written nothing yet, as it is
  // waiting for the next frame.
  order.clear();
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"next-frame", "late", "end-of-frame"}));
}

engine::Sequence Counter(int& ticks, float every) {
  for (;;) {
    co_await engine::Wait(every);
    ++ticks;
  }
}

TEST_F(Sequences, StoppedOrDeactivatedSequencesNeverResume) {
  int byName = 0, byHandle = 0, byDeactivation = 0, kept = 0;
  host->StartSequence("named", Counter(byName, 0.1f));
  auto handle = host->StartSequence(Counter(byHandle, 0.1f));
  auto* other = Make("other")->AddComponent<Host>();
  other->StartSequence("counting", Counter(byDeactivation, 0.1f));
  host->StartSequence("kept", Counter(kept, 0.1f));
  StepSeconds(0.25);
  // Ticks fall at 0.1 s and 0.2 s; the third would be due at 0.3 s, after the stop.
  EXPECT_EQ(byName, 2);
  host->StopSequence("named");
  host->StopSequence(handle);
  // Deactivating the object ends its sequences for good, which is why the count stays at 2 after
  // it is active again.
  other->object().SetActive(false);
  EXPECT_FALSE(host->IsSequenceRunning("named"));
  EXPECT_FALSE(host->IsSequenceRunning(handle));
  EXPECT_FALSE(other->IsSequenceRunning("counting"));
  other->object().SetActive(true); // reactivation does not bring it back
  StepSeconds(1);
  EXPECT_EQ(byName, 2);
  EXPECT_EQ(byHandle, 2);
  EXPECT_EQ(byDeactivation, 2);
  // 0.25 s and 1 s make 1.25 s, which holds twelve full waits of 0.1 s.
  EXPECT_EQ(kept, 12);
  // Just "kept" is left; the stopped sequences are gone from the engine's count as well.
  EXPECT_EQ(engine.sequences().runningCount(), 1u);
}

engine::Sequence Inner(std::vector<std::string>& log, const char* name) {
  log.push_back(std::string(name) + ":begin");
  co_await engine::Wait(0.1f);
  log.push_back(std::string(name) + ":end");
}

engine::Sequence Outer(std::vector<std::string>& log) {
  // The outer sequence goes on once the inner one has finished, so "a:end" comes before "b:begin".
  co_await Inner(log, "a");
  co_await Inner(log, "b");
  log.push_back("outer:end");
}

TEST_F(Sequences, NestedSequencesRunInOrderAndStopTogether) {
  std::vector<std::string> log;
  host->StartSequence("outer", Outer(log));
  StepSeconds(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "a:end", "b:begin", "b:end", "outer:end"}));
  EXPECT_FALSE(host->IsSequenceRunning("outer"));

  log.clear();
  host->StartSequence("outer", Outer(log));
  // Half of the inner 0.1 s wait, so "a" has begun but not ended when the outer sequence is
  // stopped.
  StepSeconds(0.05);
  host->StopSequence("outer"); // stopped while its nested sequence waits
  StepSeconds(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"a:begin"}));
  // Stopping the outer sequence releases the nested one too; nothing is left waiting on its own.
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(Sequences, AWaiterOnAStoppedSequenceIsToldAndResumes) {
  int ticks = 0;
  bool resumed = false;
  // Waits in steps of 1 s, so the five frames below are far too short for it to tick.
  auto target = host->StartSequence("target", Counter(ticks, 1.f));
  auto waiter = [](engine::SequenceHandle t, bool& flag) -> engine::Sequence {
    // The target loops forever, so this wait can end just by the target being stopped. The waiter
    // then resumes within the next frame instead of hanging.
    co_await engine::WaitFor(t);
    flag = true;
  };
  host->StartSequence("waiter", waiter(target, resumed));
  Step(5);
  EXPECT_FALSE(resumed);
  host->StopSequence("target");
  Step();
  EXPECT_TRUE(resumed);
}

TEST_F(Sequences, DestroyingTheOwnerFreesItsSequencesAndCalls) {
  int ticks = 0, calls = 0;
  host->StartSequence("count", Counter(ticks, 0.1f));
  host->Schedule("call", 0.5f, [&] { ++calls; });
  engine::Ref<Host> ref = host;
  engine.Destroy(&host->object());
  // The owner lives until the end of this frame. A single frame is shorter than the 0.1 s wait, so
  // ticks is still 0 when the sequence is freed.
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
  StepSeconds(1);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(Sequences, ScheduledCallsAreHeldByAFrozenScaleCancelledByNameAndKeptWhileInactive) {
  int a = 0, b = 0, repeats = 0;
  host->Schedule("A", 0.5f, [&] { ++a; });
  host->Schedule("B", 0.5f, [&] { ++b; });
  host->ScheduleRepeating("R", 0.1f, 0.2f, [&] { ++repeats; });
  engine.time().timeScale = 0;
  // Two real seconds pass, well beyond the delays, but no scaled time does.
  StepSeconds(2);
  EXPECT_EQ(a + b + repeats, 0) << "a frozen time scale holds scheduled calls";
  engine.time().timeScale = 1;
  host->CancelScheduled("B");
  EXPECT_TRUE(host->IsScheduled("A"));
  EXPECT_FALSE(host->IsScheduled("B"));
  // Unlike sequences, scheduled calls go on while their object is inactive: "A" and the repeats
  // below still fire.
  host->object().SetActive(false);
  StepSeconds(0.55);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(repeats, 3); // 0.1, 0.3, 0.5
  // A single call gives up its name once it has fired; the repeating one has to be cancelled.
  EXPECT_FALSE(host->IsScheduled("A"));
  host->CancelScheduled("R");
  StepSeconds(1);
  EXPECT_EQ(repeats, 3);
}

TEST_F(Sequences, StartingOnAnInactiveObjectDoesNothing) {
  int ticks = 0;
  host->object().SetActive(false);
  // The call still returns a handle, which can be asked about. The sequence is dropped, not kept
  // back for when the object becomes active.
  auto h = host->StartSequence("count", Counter(ticks, 0.1f));
  EXPECT_FALSE(host->IsSequenceRunning(h));
  host->object().SetActive(true);
  StepSeconds(0.5);
  EXPECT_EQ(ticks, 0);
}

TEST_F(Sequences, AThrowingStepEndsOnlyItsOwnSequence) {
  int ticks = 0;
  auto thrower = []() -> engine::Sequence {
    // Waits first so that the exception is thrown while a frame resumes the sequence, not inside
    // StartSequence.
    co_await engine::NextFrame();
    throw std::runtime_error("boom");
  };
  host->StartSequence("thrower", thrower());
  host->StartSequence("count", Counter(ticks, 0.1f));
  StepSeconds(0.35);
  EXPECT_FALSE(host->IsSequenceRunning("thrower"));
  // Ticks at 0.1, 0.2 and 0.3 s show that the frame loop carried on after the throw.
  EXPECT_EQ(ticks, 3);
}

} // namespace
