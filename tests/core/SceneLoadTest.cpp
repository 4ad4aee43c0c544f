// Scene registry and loading: at once, in the background with held activation, persistence.
#include "support/HeadlessEngine.h"

#include "platform/core/Ref.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using testing_support::HeadlessEngine;

// Checks how scenes are registered, built and switched, and how templates are spawned. The fixture
// registers a plain Startup scene and a MainMenu built in several steps, one of them on a worker
// thread; tests load them by name, step frames and look at the active scene, its objects and the
// load's progress. Marker counts OnCreate calls through a pointer, which shows when a scene's
// objects wake and that those of a refused scene do not. Probe does the same job for the pose of a
// spawned template.
struct Marker : engine::Component {
  int* created = nullptr;
  void OnCreate() override {
    // The pointer stays null for Markers that are used just as something to hold a Ref to.
    if (created) ++*created;
  }
};

class SceneLoading : public HeadlessEngine {
protected:
  int menuCreated = 0;
  // Atomic because the worker thread writes it while the test's thread may read it.
  std::atomic<bool> workerRan{false};
  void SetUp() override {
    // The order of registration gives the build index: Startup is 0 and MainMenu is 1, which the
    // index checks rely on.
    engine.scenes().Register("Startup", [](engine::SceneBuild& b) { b.scene().CreateObject("boot"); });
    engine.scenes().Register("MainMenu", [this](engine::SceneBuild& b) {
      // The pointer is set after AddComponent returns, yet the count still reaches 1, because
      // objects of a scene being built do not wake until the switch.
      b.scene().CreateObject("menu")->AddComponent<Marker>()->created = &menuCreated;
      b.Then([](engine::Scene& s) { s.CreateObject("panels"); });
      // The first function runs on the worker and touches no scene; objects are made in the
      // second, which is handed the scene.
      b.OnWorker([this] { workerRan = true; }, [](engine::Scene& s) { s.CreateObject("baked"); });
      b.Then([](engine::Scene& s) { s.CreateObject("lights"); });
    });
  }
};

TEST_F(SceneLoading, RegistryKnowsNamesAndBuildIndices) {
  EXPECT_EQ(engine.scenes().IndexOf("MainMenu"), 1);
  EXPECT_EQ(engine.scenes().NameOf(0), "Startup");
  EXPECT_EQ(engine.scenes().IndexOf("Nowhere"), -1);
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  // Two scenes are registered, so index 7 is out of range and gives a null load instead of a
  // handle.
  EXPECT_EQ(engine.LoadSceneAsync(7), nullptr);
}

TEST_F(SceneLoading, LoadAtOnceTakesOverAtTheEndOfTheFrame) {
  ASSERT_TRUE(engine.LoadScene("MainMenu"));
  EXPECT_EQ(menuCreated, 0) << "nothing wakes before the switch";
  Step();
  EXPECT_EQ(engine.activeScene().name(), "MainMenu");
  EXPECT_EQ(engine.activeScene().buildIndex(), 1);
  EXPECT_EQ(menuCreated, 1);
  for (const char* name : {"menu", "panels", "baked", "lights"}) EXPECT_NE(engine.Find(name), nullptr) << name;
  EXPECT_TRUE(workerRan);
}

TEST_F(SceneLoading, BackgroundLoadRisesHoldsUntilAllowedAndKeepsPersistentObjects) {
  ASSERT_TRUE(engine.LoadScene("Startup"));
  Step();
  auto* keeper = engine.CreateObject("keeper");
  engine::Ref<Marker> kept = keeper->AddComponent<Marker>();
  engine.MarkPersistent(keeper);
  engine::Ref<Marker> dropped = engine.CreateObject("dropped")->AddComponent<Marker>();

  auto load = engine.LoadSceneAsync("MainMenu");
  ASSERT_TRUE(load);
  // Set before any frame runs, so the load cannot finish and switch scenes before the held state
  // is checked.
  load->allowSceneActivation = false;
  float last = load->progress();
  EXPECT_EQ(last, 0.f);
  // The bake step runs on a worker thread: give it real time as well as frames.
  for (int i = 0; i < 5000 && load->progress() < 0.9f; ++i) {
    Step();
    EXPECT_GE(load->progress(), last);
    last = load->progress();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Ten more frames with the build finished: without the hold the switch would happen here.
  Step(10);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "held below completion until allowed";
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(engine.activeScene().name(), "Startup");
  EXPECT_EQ(menuCreated, 0);

  load->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.f);
  EXPECT_EQ(engine.activeScene().name(), "MainMenu");
  EXPECT_EQ(menuCreated, 1);
  // Both components lived in the old scene; the one on the object marked persistent outlives the
  // switch.
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_NE(engine.Find("keeper"), nullptr);
  // The switch falls at the end of the Step above, so no frame of the new scene has been counted
  // yet.
  EXPECT_EQ(engine.time().timeSinceLevelLoad, 0.0);
}

TEST_F(SceneLoading, ARefusedBuildLeavesTheRunningSceneAndSaysWhy) {
  bool laterStepRan = false;
  engine.scenes().Register("Broken", [&](engine::SceneBuild& b) {
    b.scene().CreateObject("half")->AddComponent<Marker>()->created = &menuCreated;
    // Queued before the refusal below, and still not run: a refusal also cancels steps already
    // waiting.
    b.Then([&](engine::Scene&) { laterStepRan = true; });
    b.Refuse({"levels/mode1.json: levels[level=3]: timeLimit: missing"});
  });
  ASSERT_TRUE(engine.LoadScene("Startup"));
  Step();
  EXPECT_TRUE(engine.lastRefusal().empty());

  // The refusal is known as soon as the builder has run, so the call itself returns false.
  EXPECT_FALSE(engine.LoadScene("Broken")) << "at once";
  Step();
  EXPECT_EQ(engine.activeScene().name(), "Startup");
  EXPECT_EQ(engine.lastRefusal(), std::vector<std::string>{"levels/mode1.json: levels[level=3]: timeLimit: missing"});

  auto load = engine.LoadSceneAsync("Broken"); // in the background, as the loading screen does
  // A background load of a registered scene gives a handle even if its build refuses; the outcome
  // is read from refused() and refusal().
  ASSERT_TRUE(load);
  Step(5);
  EXPECT_TRUE(load->refused());
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(load->refusal(), engine.lastRefusal());
  EXPECT_EQ(engine.activeScene().name(), "Startup");
  EXPECT_NE(engine.Find("boot"), nullptr);
  EXPECT_EQ(engine.Find("half"), nullptr);
  EXPECT_FALSE(laterStepRan);
  // The half-built object carried a Marker pointing at this counter, so any waking would show.
  EXPECT_EQ(menuCreated, 0) << "nothing of the refused scene woke";

  ASSERT_TRUE(engine.LoadScene("MainMenu")) << "a refusal blocks no later load";
  Step();
  EXPECT_EQ(engine.activeScene().name(), "MainMenu");
}

struct Probe : engine::Component {
  bool awakeAtSpawnPose = false;
  // Reads the pose inside OnCreate. If Spawn set the pose after waking the object, this would not
  // see (1, 2, 3).
  void OnCreate() override { awakeAtSpawnPose = transform().position() == glm::vec3(1, 2, 3); }
};

TEST_F(SceneLoading, SpawnedTemplatesWakeAtTheirPoseAsFreshCopies) {
  const auto& t = engine.templates().Register("Crate", [](engine::Scene& s) {
    auto* root = s.CreateObject("Crate");
    root->CreateChild("Lid");
    root->AddComponent<Probe>();
    return root;
  });
  // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
  auto* a = engine.Spawn(t, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  auto* b = engine.Spawn("Crate", {4, 5, 6}, glm::quat(1, 0, 0, 0), &a->transform);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->GetComponent<Probe>()->awakeAtSpawnPose);
  EXPECT_EQ(b->parent(), a);
  // The pose given to Spawn is in world space: with the parent at (1, 2, 3) the copy still stands
  // at (4, 5, 6).
  EXPECT_EQ(b->transform.position(), glm::vec3(4, 5, 6));
  EXPECT_NE(a->transform.Find("Lid"), nullptr);
  EXPECT_EQ(engine.Spawn("Missing", {}, glm::quat(1, 0, 0, 0)), nullptr);
}

} // namespace
