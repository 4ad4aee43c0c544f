#include "menus/AsynLoadingScreen.h"

#include "menus/MenuStyle.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {
constexpr float kSpinnerDegreesPerSecond = -150.f; // clockwise
// A background load reports 0.9 once the scene is built and holds there until it may take over.
constexpr float kBuiltProgress = 0.9f;
// The bar's share of the build; the last step is the take-over itself.
constexpr float kBuildShare = 0.99f;
constexpr float kRefusalShownSeconds = 4;
} // namespace

void AsynLoadingScreen::OnActivate() {
  if (LoadingFillImage) LoadingFillImage->fillAmount = 0;
}

// A second request while one load runs (a double tap) is let go: the first one is under way.
void AsynLoadingScreen::LoadScene(const std::string& LoadingSceneName) {
  if (!IsSequenceRunning("Load")) StartSequence("Load", Load(LoadingSceneName));
}
// Home leads to the menu the player picked in the settings.
void AsynLoadingScreen::LoadMainMenu() {
  LoadScene(MainMenuSceneName == MenuStyle::kClassicScene ? std::string(MenuStyle::ChosenScene()) : MainMenuSceneName);
}
void AsynLoadingScreen::GamePlay() { LoadScene(GamePlaySceneName); }
void AsynLoadingScreen::Reload() { LoadScene({}); }

engine::Sequence AsynLoadingScreen::Load(std::string sceneName) {
  object().SetActive(true);
  SetVisible(false);
  ao = sceneName.empty() ? engine().LoadSceneAsync(engine().activeScene().buildIndex())
                         : engine().LoadSceneAsync(sceneName);
  if (!ao) { // no such scene: the engine has said so
    object().SetActive(false);
    co_return;
  }
  ao->allowSceneActivation = false;
  const double showAt = engine().time().realtimeSinceStartup + kShowAfterSeconds;
  while (!ao->isDone()) {
    if (ao->refused()) {
      co_await ShowRefusal();
      co_return;
    }
    if (!visible_ && engine().time().realtimeSinceStartup >= showAt) SetVisible(true);
    ShowProgress();
    co_await engine::NextFrame();
  }
}

void AsynLoadingScreen::SetVisible(bool shown) {
  visible_ = shown;
  if (auto* backdrop = object().GetComponent<engine::Image>()) backdrop->SetEnabled(shown);
  for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i)->object().SetActive(shown);
}

engine::Sequence AsynLoadingScreen::ShowRefusal() {
  // The scene's data is bad and the scene behind stays: say why, then give the screen back.
  SetVisible(true);
  if (LoadingPercentageText) LoadingPercentageText->text = "Cannot load: " + ao->refusal().front();
  co_await engine::WaitReal(kRefusalShownSeconds);
  object().SetActive(false);
}

// The bar follows the real build and reads full only in the frame the new scene is let take over.
void AsynLoadingScreen::ShowProgress() {
  const bool built = ao->progress() >= kBuiltProgress;
  progress = built ? 1.f : std::clamp(ao->progress() / kBuiltProgress, 0.f, 1.f) * kBuildShare;
  const float fill = progress;
  if (LoadingFillImage) LoadingFillImage->fillAmount = fill;
  if (LoadingRotator) LoadingRotator->transform().Rotate({0, 0, kSpinnerDegreesPerSecond * engine().time().deltaTime});
  if (useLoadingInfo && LoadingPercentageText) {
    const char* label = fill > 0.7f   ? "Finalizing GamePlay ... "
                        : fill > 0.4f ? "Loading Assets... "
                                      : "Initilizing GamePlay Assets... ";
    LoadingPercentageText->text = fmt::format("{}{}%", label, static_cast<int>(std::floor(fill * 100)));
  }
  if (built) ao->allowSceneActivation = true;
}
