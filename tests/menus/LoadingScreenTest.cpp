// The loading screen over a scene that builds in several steps, one a frame: the bar follows the
// real build, never goes back, and reads full only in the frame the new scene is let take over.
// A load shows the screen only once it has run half a second: a quick one never flashes it.
#include "support/HeadlessEngine.h"

#include "content/UiKit.h"
#include "menus/AsynLoadingScreen.h"
#include "platform/ui/UiSystem.h"

#include <gmock/gmock.h>

namespace {

class LoadingScreen : public testing_support::HeadlessEngine {
protected:
  static constexpr int kQuickSteps = 12; // 0.2 s of frames
  static constexpr int kSlowSteps = 90;  // 1.5 s
  engine::UiSystem& ui = engine.AddSystem<engine::UiSystem>();

  // What the screen looked like at the end of each frame of the load.
  struct Watch : engine::System {
    engine::Ref<AsynLoadingScreen> loader;
    std::vector<float> fills;
    std::vector<bool> activations, shown;
    std::vector<std::string> lines;
    void Watching(AsynLoadingScreen* screen) {
      loader = screen;
      fills.clear();
      activations.clear();
      shown.clear();
      lines.clear();
    }
    void EndOfFrame(engine::Engine&) override {
      if (!loader || !loader->ao) return;
      fills.push_back(loader->LoadingFillImage->fillAmount);
      activations.push_back(loader->ao->allowSceneActivation);
      shown.push_back(loader->visible() && loader->LoadingFillImage->object().activeInHierarchy());
      lines.push_back(loader->LoadingPercentageText->text);
    }
  };
  Watch& watch = engine.AddSystem<Watch>();

  LoadingScreen() {
    engine.scenes().Register("From", [](engine::SceneBuild& build) {
      engine::SceneObject* canvas = content::ui::Canvas(build.scene(), "Canvas");
      engine::SceneObject* screen = content::ui::Panel(*canvas, "Loading", {0, 0, 0, 1});
      auto* loader = screen->AddComponent<AsynLoadingScreen>();
      loader->LoadingFillImage = content::ui::FillBar(*screen, "Bar", {0.5f, 0.5f}, {0, 0}, {600, 20}, glm::vec4(1));
      loader->LoadingPercentageText = content::ui::Label(*screen, "Status", "", {0.5f, 0.5f}, {0, -40}, {800, 40});
      screen->SetActive(false);
    });
    for (const auto& [name, steps] : {std::pair{"Quick", kQuickSteps}, std::pair{"Slow", kSlowSteps}})
      engine.scenes().Register(name, [steps](engine::SceneBuild& build) {
        for (int i = 0; i < steps; ++i) build.Then([](engine::Scene& scene) { scene.CreateObject("Part"); });
      });
  }

  // From the first scene, loads `scene` behind the screen as the game does, frame by frame.
  void LoadBehindTheScreen(const std::string& scene) {
    engine.LoadScene("From");
    Step(2);
    watch.Watching(engine.FindObjectOfType<AsynLoadingScreen>(true));
    watch.loader->GamePlaySceneName = scene;
    watch.loader->object().SetActive(true);
    watch.loader->GamePlay();
    for (int frame = 0; frame < 300 && engine.activeScene().name() != scene; ++frame) Step();
    ASSERT_EQ(engine.activeScene().name(), scene);
  }
};

TEST_F(LoadingScreen, BarFollowsTheBuildAndIsFullOnlyAtTakeOver) {
  LoadBehindTheScreen("Slow");
  ASSERT_GE(watch.fills.size(), static_cast<size_t>(kSlowSteps)) << "the build shows in steps";
  EXPECT_TRUE(std::is_sorted(watch.fills.begin(), watch.fills.end())) << "the bar never goes back";
  for (size_t f = 0; f < watch.fills.size(); ++f)
    EXPECT_EQ(watch.fills[f] >= 1.f, watch.activations[f]) << "frame " << f << ": full exactly when it takes over";
  EXPECT_THAT(watch.lines.front(), testing::StartsWith("Initilizing GamePlay Assets... "));
  EXPECT_EQ(watch.lines.back(), "Finalizing GamePlay ... 100%");
}

TEST_F(LoadingScreen, ShowsOnlyALoadThatRunsOverHalfASecondWithItsProgress) {
  LoadBehindTheScreen("Quick");
  EXPECT_THAT(watch.shown, testing::Each(false)) << "a quick load goes straight on";

  LoadBehindTheScreen("Slow");
  const auto first = std::find(watch.shown.begin(), watch.shown.end(), true);
  ASSERT_NE(first, watch.shown.end()) << "a slow load shows the screen";
  const size_t shownFrom = static_cast<size_t>(first - watch.shown.begin());
  EXPECT_NEAR(static_cast<double>(shownFrom) * testing_support::kFrame, AsynLoadingScreen::kShowAfterSeconds,
              2 * testing_support::kFrame);
  EXPECT_TRUE(std::all_of(first, watch.shown.end(), [](bool shown) { return shown; })) << "and keeps it to the end";
  EXPECT_GT(watch.fills[shownFrom], 0.2f) << "the bar shows how far the build has come";
  EXPECT_LT(watch.fills[shownFrom], 0.6f);
}

} // namespace
