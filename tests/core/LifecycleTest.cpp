// Lifecycle moments, activation of subtrees, spawning and destroying during a frame, lookups.
#include "support/HeadlessEngine.h"

#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace {

using testing_support::HeadlessEngine;
using Log = std::vector<std::string>;

// Checks which lifecycle moments a component gets, in what order, and when objects made or
// destroyed mid-run join or leave. Recorder components append "id.moment" strings to a log held by
// the fixture; a test drives the headless engine with Step or StepSeconds, then compares the log
// with the exact sequence it expects. Take empties the log, so an expectation covers what happened
// since the previous Take. Destruction and lookup tests also use Ref handles and engine queries,
// and the last test builds its own engine to fire hooks.
struct Recorder : engine::Component {
  Log* log = nullptr;
  std::string id;
  Recorder(Log* l, std::string name) : log(l), id(std::move(name)) {}
  void Note(const char* what) { log->push_back(id + "." + what); }
  void OnCreate() override { Note("create"); }
  void OnActivate() override { Note("activate"); }
  void OnDeactivate() override { Note("deactivate"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnDestroy() override { Note("destroy"); }
};

// The log is a base of its own, built before the engine and gone after it: the engine's end
// destroys the objects left, and their OnDestroy still writes to it.
struct LifecycleLog {
  Log log;
};

class Lifecycle : protected LifecycleLog, public HeadlessEngine {
protected:
  Recorder* Add(engine::SceneObject* o, const char* id) { return o->AddComponent<Recorder>(&log, id); }
  // std::exchange hands over the entries and leaves an empty log in one step. The Recorders keep
  // pointing at the same Log object, so they go on writing to it.
  Log Take() { return std::exchange(log, {}); }
};

TEST_F(Lifecycle, MomentsRunInOrderAcrossFrames) {
  Add(Make("a"), "a");
  Add(Make("b"), "b");
  EXPECT_EQ(Take(), (Log{"a.create", "a.activate", "b.create", "b.activate"}));
  Step();
  // The frame runs moment by moment, not object by object: both first-frame calls come before
  // either frame call, and both frame calls before either late call.
  EXPECT_EQ(Take(), (Log{"a.first", "b.first", "a.frame", "b.frame", "a.late", "b.late"}));
  Step();
  EXPECT_EQ(Take(), (Log{"a.frame", "b.frame", "a.late", "b.late"}));
}

TEST_F(Lifecycle, DeactivatingASubtreeReachesEveryChildAndReactivatingDoesNotRecreate) {
  auto* parent = Make("parent");
  auto* child = parent->CreateChild("child");
  Add(parent, "p");
  Add(child, "c");
  Step();
  // Drops the create, activate and first-frame entries, so the lists below hold what SetActive and
  // later frames add.
  Take();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(Take(), (Log{"p.deactivate", "c.deactivate"}));
  Step();
  EXPECT_TRUE(Take().empty()) << "inactive components get no frame moments";
  parent->SetActive(true);
  Step();
  // No create or first entry appears, since both components had those moments before they were
  // deactivated.
  EXPECT_EQ(Take(), (Log{"p.activate", "c.activate", "p.frame", "c.frame", "p.late", "c.late"}));
}

TEST_F(Lifecycle, ObjectsBuiltInactiveWakeOnlyWhenActivated) {
  auto* o = Make("o");
  // Must come before Add: on an active object the component would be created and activated inside
  // AddComponent.
  o->SetActive(false);
  Add(o, "o");
  Step(3);
  EXPECT_TRUE(Take().empty());
  o->SetActive(true);
  EXPECT_EQ(Take(), (Log{"o.create", "o.activate"}));
  Step();
  EXPECT_EQ(Take(), (Log{"o.first", "o.frame", "o.late"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsFramesAndStartsWhenEnabled) {
  auto* r = Add(Make("o"), "o");
  r->SetEnabled(false);
  Step();
  // The component was awake before it was disabled, hence create and activate first. The frame
  // adds nothing, and the first-frame moment is still owed when it is enabled again.
  EXPECT_EQ(Take(), (Log{"o.create", "o.activate", "o.deactivate"}));
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (Log{"o.activate", "o.first", "o.frame", "o.late"}));
}

struct SpawnerOnFrame : engine::Component {
  Log* log;
  explicit SpawnerOnFrame(Log* l) : log(l) {}
  bool done = false;
  void OnFrame() override {
    if (done) return;
    // Set before spawning so that the second Step spawns nothing and its log holds the Recorder's
    // entries alone.
    done = true;
    engine().CreateObject("spawned")->AddComponent<Recorder>(log, "s");
    // Written after AddComponent returns; its place behind s.create and s.activate shows that
    // waking happens inside that call.
    log->push_back("spawner.frame-end");
  }
};

TEST_F(Lifecycle, ComponentsSpawnedDuringAFrameWaitForTheNextPass) {
  Make("spawner")->AddComponent<SpawnerOnFrame>(&log);
  Step();
  EXPECT_EQ(Take(), (Log{"s.create", "s.activate", "spawner.frame-end"}))
      << "created mid-frame: awake at once, no per-frame moment before its first frame";
  Step();
  EXPECT_EQ(Take(), (Log{"s.first", "s.frame", "s.late"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheSubtree) {
  auto* parent = Make("parent");
  auto* child = parent->CreateChild("child");
  Add(parent, "p");
  // A Ref, not a raw pointer, because the test asks about the component after it has been
  // destroyed.
  engine::Ref<Recorder> childRef = Add(child, "c");
  Step();
  Take();
  engine.Destroy(parent);
  EXPECT_TRUE(childRef) << "still there until the end of the frame";
  Step();
  // The whole subtree is deactivated before any of it is destroyed, parent first in both rounds.
  // No frame entries appear, though the Step ran after Destroy was called.
  EXPECT_EQ(Take(), (Log{"p.deactivate", "c.deactivate", "p.destroy", "c.destroy"}));
  EXPECT_FALSE(childRef);
  EXPECT_EQ(engine.Find("child"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledTime) {
  engine::Ref<Recorder> r = Add(Make("o"), "o");
  engine.Destroy(&r->object(), 0.5f);
  // 0.45 s is short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s and passes it.
  StepSeconds(0.45);
  EXPECT_TRUE(r);
  StepSeconds(0.1);
  EXPECT_FALSE(r);
}

using RefDeathTest = Lifecycle;

TEST_F(RefDeathTest, UsingAnEmptyHandleStopsTheProgramNamingItsType) {
  // In this style GoogleTest starts the test binary afresh for each death check instead of running
  // the statement straight after a fork, which matters when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  engine::Ref<Recorder> destroyed = Add(Make("o"), "o");
  engine.Destroy(&destroyed->object());
  Step();
  engine::Ref<Recorder> neverSet;
  // Covers both ways to be empty: a handle that was never set, and one whose target was destroyed.
  for (const engine::Ref<Recorder>* empty : {&neverSet, &destroyed}) {
    EXPECT_EQ(empty->Get(), nullptr) << "asking is always safe";
    EXPECT_FALSE(*empty);
    EXPECT_DEATH((*empty)->Note("late"), "empty Ref<.*Recorder> was used");
    EXPECT_DEATH((**empty).Note("late"), "empty Ref<.*Recorder> was used");
  }
}

TEST_F(Lifecycle, FindByTypeTagAndNameSeesActiveObjectsOnly) {
  auto* a = Make("alpha");
  a->SetTag("Player");
  Add(a, "a");
  auto* hidden = Make("hidden");
  Add(hidden, "h");
  hidden->SetActive(false);
  EXPECT_EQ(engine.FindWithTag("Player"), a);
  EXPECT_EQ(engine.Find("hidden"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>()->id, "a");
  std::vector<Recorder*> all;
  // The hidden Recorder is counted here, giving 2, while the lookups above passed it over.
  engine.FindObjectsOfType<Recorder>(all, /*includeInactive=*/true);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(a->transform.Find("nothing"), nullptr);
}

TEST(Hooks, FireInOrderWithAddsWaitingAndDeadOwnersDropped) {
  engine::Engine e;
  auto* owner = e.CreateObject("owner")->AddComponent<engine::Component>();
  engine::Hooks<int> hooks;
  std::vector<int> calls;
  // Each call of this handler adds another. The one added during Fire(1) is not called in that
  // pass, so 101 is missing; Fire(2) calls it and gives 102, while the one added then waits in
  // turn.
  hooks.Add([&](int v) {
    calls.push_back(v);
    hooks.Add([&](int w) { calls.push_back(100 + w); });
  });
  // Tied to the owner component: it gives 11 while the owner lives, and no 12 once the owner is
  // gone.
  hooks.Add(*owner, [&](int v) { calls.push_back(10 + v); });
  hooks.Fire(1);
  EXPECT_EQ(calls, (std::vector<int>{1, 11}));
  e.Destroy(owner);
  // Destroy takes effect at the end of a frame, so one has to run before the owner counts as dead.
  e.RunFrame(1.f / 60);
  calls.clear();
  hooks.Fire(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 102}));
}

} // namespace
