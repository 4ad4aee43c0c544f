// The loading screen over a scene that builds in several steps: the bar follows the real build,
// never goes back, and reads full only in the frame the new scene is let take over.
#include "support/HeadlessEngine.h"

#include "content/UiKit.h"
#include "menus/AsynLoadingScreen.h"
#include "platform/ui/UiSystem.h"

#include <gmock/gmock.h>

namespace {

class LoadingScreen : public testing_support::HeadlessEngine {
protected:
  static constexpr int kBuildSteps = 12;
  engine::UiSystem& ui = engine.AddSystem<engine::UiSystem>();

  struct Watch : engine::System {
    engine::Ref<AsynLoadingScreen> loader;
    std::vector<float> fills;
    std::vector<bool> activations;
    std::vector<std::string> lines;
    void EndOfFrame(engine::Engine&) override {
      if (!loader || !loader->ao) return;
      fills.push_back(loader->LoadingFillImage->fillAmount);
      activations.push_back(loader->ao->allowSceneActivation);
      lines.push_back(loader->LoadingPercentageText->text);
    }
  };

  LoadingScreen() {
    engine.scenes().Register("From", [](engine::SceneBuild& build) {
      engine::SceneObject* canvas = content::ui::Canvas(build.scene(), "Canvas");
      engine::SceneObject* screen = content::ui::Panel(*canvas, "Loading", {0, 0, 0, 1});
      auto* loader = screen->AddComponent<AsynLoadingScreen>();
      loader->GamePlaySceneName = "To";
      loader->LoadingFillImage = content::ui::FillBar(*screen, "Bar", {0.5f, 0.5f}, {0, 0}, {600, 20}, glm::vec4(1));
      loader->LoadingPercentageText = content::ui::Label(*screen, "Status", "", {0.5f, 0.5f}, {0, -40}, {800, 40});
    });
    engine.scenes().Register("To", [](engine::SceneBuild& build) {
      for (int i = 0; i < kBuildSteps; ++i) build.Then([](engine::Scene& scene) { scene.CreateObject("Part"); });
    });
    engine.LoadScene("From");
    Step(2);
  }
};

TEST_F(LoadingScreen, BarFollowsTheBuildAndIsFullOnlyAtTakeOver) {
  auto& watch = engine.AddSystem<Watch>();
  watch.loader = engine.FindObjectOfType<AsynLoadingScreen>();
  watch.loader->GamePlay();
  for (int frame = 0; frame < 200 && engine.activeScene().name() != "To"; ++frame) Step();
  ASSERT_EQ(engine.activeScene().name(), "To");
  ASSERT_GE(watch.fills.size(), static_cast<size_t>(kBuildSteps) / 2) << "the build shows in steps";
  EXPECT_TRUE(std::is_sorted(watch.fills.begin(), watch.fills.end())) << "the bar never goes back";
  for (size_t f = 0; f < watch.fills.size(); ++f)
    EXPECT_EQ(watch.fills[f] >= 1.f, watch.activations[f]) << "frame " << f << ": full exactly when it takes over";
  EXPECT_GT(std::count_if(watch.fills.begin(), watch.fills.end(), [](float f) { return f > 0.3f && f < 0.9f; }), 2)
      << "the bar passes through the middle of the build";
  EXPECT_THAT(watch.lines.front(), testing::StartsWith("Initilizing GamePlay Assets... "));
  EXPECT_EQ(watch.lines.back(), "Finalizing GamePlay ... 100%");
}

} // namespace
