// The frame order as docs/engine.md writes it, and how the systems are walked in it: every phase in
// install order, shutdown in reverse; a missing or doubled system stops the program loudly.
#include "support/HeadlessEngine.h"

#include "platform/core/Engine.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A system that notes each phase it is called in; one type per name, as systems are looked up by type.
struct PhaseNotes : engine::System {
  Log* log = nullptr;
  std::string id;
  PhaseNotes(Log* l, std::string name) : log(l), id(std::move(name)) {}
  void Note(const char* what) { log->push_back(id + "." + what); }
  void Input(engine::Engine&) override { Note("input"); }
  void PhysicsStep(engine::Engine&, float) override { Note("physics"); }
  void Render(engine::Engine&) override { Note("render"); }
  void EndOfFrame(engine::Engine&) override { Note("end"); }
  void SceneUnloading(engine::Engine&) override { Note("unload"); }
  void Shutdown(engine::Engine&) override { Note("shutdown"); }
};
struct FirstSystem : PhaseNotes {
  using PhaseNotes::PhaseNotes;
};
struct SecondSystem : PhaseNotes {
  using PhaseNotes::PhaseNotes;
};

struct MomentNotes : engine::Component {
  Log* log = nullptr;
  explicit MomentNotes(Log* l) : log(l) {}
  void OnFirstFrame() override { log->push_back("component.first"); }
  void OnPhysicsStep() override { log->push_back("component.physics"); }
  void OnFrame() override { log->push_back("component.frame"); }
  void OnLateFrame() override { log->push_back("component.late"); }
  void OnDestroy() override { log->push_back(object().name() + ".destroy"); }
};

engine::Sequence NoteAfter(engine::detail::WaitAwaiter wait, Log* log, std::string what) {
  co_await wait;
  log->push_back(std::move(what));
}

constexpr float kOnePhysicsStep = 0.02f; // the default fixed step: this frame runs exactly one

TEST(FrameOrder, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
  Log log;
  {
    engine::Engine engine;
    engine.AddSystem<FirstSystem>(&log, "first");
    engine.AddSystem<SecondSystem>(&log, "second");
    engine.scenes().Register("Next", [](engine::SceneBuild&) {});
    auto* notes = engine.CreateObject("component")->AddComponent<MomentNotes>(&log);
    notes->StartSequence(NoteAfter(engine::NextPhysicsStep(), &log, "sequence.physics"));
    notes->StartSequence(NoteAfter(engine::NextFrame(), &log, "sequence.frame"));
    notes->StartSequence(NoteAfter(engine::EndOfFrame(), &log, "sequence.endOfFrame"));
    notes->Schedule("call", 0, [&] { log.push_back("scheduled.call"); });
    engine::SceneObject* doomed = engine.CreateObject("doomed");
    doomed->AddComponent<MomentNotes>(&log);
    engine.Destroy(doomed);
    ASSERT_TRUE(engine.LoadScene("Next"));
    engine.RunFrame(kOnePhysicsStep);
  }
  EXPECT_EQ(log, (Log{
                     "first.input",         "second.input",     // 2. systems' input
                     "component.first",                         // 3. pending OnFirstFrame
                     "component.physics",   "first.physics",    // 4. a physics step: OnPhysicsStep,
                     "second.physics",      "sequence.physics", //    the systems' step, its waiters
                     "component.frame",                         // 5. OnFrame
                     "sequence.frame",      "scheduled.call",   // 6. sequences and calls due
                     "component.late",                          // 7. OnLateFrame
                     "first.render",        "second.render",    // 8. systems' render
                     "sequence.endOfFrame",                     // 9. end-of-frame waiters
                     "doomed.destroy",                          // 10. deferred destruction
                     "first.end",           "second.end",       // 11. systems' end of frame
                     "first.unload",        "second.unload",    // 12. the load takes over
                     "component.destroy",                       //     and the old scene goes
                     "second.shutdown",     "first.shutdown",   // the engine goes: in reverse
                 }));
}

// Adds a system from inside a phase, which the game never needs; the walk must stay valid.
struct AddsASystem : engine::System {
  Log* log = nullptr;
  explicit AddsASystem(Log* l) : log(l) {}
  void Input(engine::Engine& engine) override {
    if (!engine.GetSystem<SecondSystem>()) engine.AddSystem<SecondSystem>(log, "late");
  }
};

TEST(FrameOrder, ASystemAddedDuringAPhaseJoinsTheNextWalk) {
  constexpr float kNoPhysicsStep = 0.005f;
  Log log;
  engine::Engine engine;
  engine.AddSystem<AddsASystem>(&log);
  engine.RunFrame(kNoPhysicsStep);
  EXPECT_EQ(log, (Log{"late.render", "late.end"})) << "not this frame's input walk, every later one";
  log.clear();
  engine.RunFrame(kNoPhysicsStep);
  EXPECT_EQ(log, (Log{"late.input", "late.render", "late.end"}));
}

// The log is a base, so it outlives the engine, whose shutdown still notes into it.
struct SystemsLog {
  Log log;
};
class SystemsDeathTest : protected SystemsLog, public testing_support::HeadlessEngine {};

TEST_F(SystemsDeathTest, AMissingOrDoubledSystemStopsTheProgramNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(engine.RequireSystem<FirstSystem>(), "system .*FirstSystem is not installed");
  engine.AddSystem<FirstSystem>(&log, "first");
  EXPECT_EQ(&engine.RequireSystem<FirstSystem>(), engine.GetSystem<FirstSystem>());
  EXPECT_EQ(engine.GetSystem<SecondSystem>(), nullptr) << "GetSystem asks, and creates nothing";
  EXPECT_EQ(engine.systemCount(), 1u);
  EXPECT_DEATH(engine.AddSystem<FirstSystem>(&log, "again"), "system .*FirstSystem is installed twice");
}

TEST(SystemsWithoutEngineDeathTest, ALookupWithNoEngineRunningStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EQ(engine::Engine::current(), nullptr);
  EXPECT_DEATH(engine::Engine::CurrentSystem<FirstSystem>(), "FirstSystem was looked up with no engine running");
}

} // namespace
