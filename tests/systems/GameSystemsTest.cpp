// The one list of the game's systems: installed in the declared order, every lookup of the game
// finds its system there (and stops the program loudly when it is missing), and the configuration
// picks the store, the data folder, the renderer and the audio output.
#include "support/HeadlessEngine.h"

#include "platform/ads/AdNetworkSystem.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreSystem.h"
#include "platform/systems/GameSystems.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::HeadlessEngine;
using testing_support::TempFolder;

std::vector<std::string> InstalledOrder(const engine::Engine& engine) {
  std::vector<std::string> names;
  for (size_t i = 0; i < engine.systemCount(); ++i) names.push_back(engine::log::TypeName(typeid(engine.SystemAt(i))));
  return names;
}

class GameSystems : public HeadlessEngine {};

TEST_F(GameSystems, InstallInTheDeclaredPhaseOrder) {
  engine::InstallSystems(engine, {});
  // Every phase walks them in this order, and they shut down in reverse: the store drains after
  // every other system is done; the input system reads the render's window; the UI delivers the
  // presses the input system handed it in the same frame.
  EXPECT_EQ(InstalledOrder(engine), (std::vector<std::string>{
                                        "engine::StoreSystem",
                                        "engine::RenderSystem",
                                        "engine::InputSystem",
                                        "engine::UiSystem",
                                        "engine::DeviceSystem",
                                        "engine::ads::AdNetworkSystem",
                                        "engine::NavSystem",
                                        "engine::PhysicsWorld",
                                        "engine::AnimationSystem",
                                        "engine::AudioSystem",
                                        "engine::AnalyticsSystem",
                                        "engine::FramePacing",
                                    }));
}

TEST_F(GameSystems, TheGameRunsItsPhysicsAndNavigation) {
  engine::InstallSystems(engine, {});
  engine::SceneObject* crate = Make("crate");
  crate->transform.SetPosition({0, 10, 0});
  crate->AddComponent<engine::BoxCollider>();
  crate->AddComponent<engine::Rigidbody>();
  Make("soldier")->AddComponent<engine::NavAgent>();
  StepSeconds(0.5);
  EXPECT_LT(crate->transform.position().y, 9.f) << "the crate falls: the world steps in the frame";
  EXPECT_EQ(engine.RequireSystem<engine::NavSystem>().agentCount(), 1);
}

TEST(GameSystemsConfiguration, PicksTheStoreTheDataFolderAndTheOutputs) {
  struct Case {
    const char* name;
    bool dataFolder;
  };
  for (const Case& c : {Case{"no data folder: memory and the log", false}, Case{"a data folder", true}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    engine::SystemsConfig config;
    if (c.dataFolder) {
      config.dataDir = folder.path();
      config.storeFile = engine::PreferenceStore::FileIn(folder.path());
      std::ofstream(engine::BindingsFileIn(folder.path())) << R"({"mouseSensitivity": 0.5})";
    }
    {
      engine::Engine run;
      engine::InstallSystems(run, config);
      EXPECT_EQ(engine::Prefs().persistent(), c.dataFolder);
      EXPECT_EQ(run.RequireSystem<engine::AnalyticsSystem>().path().empty(), !c.dataFolder);
      EXPECT_FLOAT_EQ(run.RequireSystem<engine::InputSystem>().bindings().mouseSensitivity, c.dataFolder ? 0.5f : 0.1f);
      EXPECT_STREQ(run.RequireSystem<engine::RenderSystem>().rendererName(), "null");
      EXPECT_STREQ(run.RequireSystem<engine::AudioSystem>().outputName(), "none");
      engine::Prefs().WriteInt("Coins", 300);
      engine::Prefs().Flush();
      engine::AnalyticsService::ProgressionEvent(engine::ProgressionStatus::Start, "Episode1 Level No1");
    } // the engine drains the store as it goes
    EXPECT_EQ(std::filesystem::exists(folder.path() / engine::PreferenceStore::FileName), c.dataFolder);
    EXPECT_EQ(std::filesystem::exists(folder.path() / engine::AnalyticsSystem::FileName), c.dataFolder);
  }
}

class GameSystemsDeathTest : public HeadlessEngine {};

TEST_F(GameSystemsDeathTest, EveryLookupOfTheGameStopsTheProgramWhenItsSystemIsMissing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void()> lookup;
    const char* message;
  };
  const Case cases[] = {
      {"preferences", [] { engine::Prefs().ReadInt("Coins"); }, "engine::StoreSystem is not installed"},
      {"device", [] { engine::Device().ShowToast("Saved", false); }, "engine::DeviceSystem is not installed"},
      {"ad networks", [] { engine::ads::Networks().shownAd(); }, "engine::ads::AdNetworkSystem is not installed"},
      {"analytics", [] { engine::AnalyticsService::Initialize(); }, "engine::AnalyticsSystem is not installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(c.lookup(), c.message);
  }
  engine::InstallSystems(engine, {});
  for (const Case& c : cases) c.lookup(); // all there now, and nothing was made on the way
  EXPECT_DEATH(engine::InstallSystems(engine, {}), "engine::StoreSystem is installed twice");
}

} // namespace
