#include "menus/AsynLoadingScreen.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {
constexpr float kSpinnerDegreesPerSecond = -150.f; // clockwise
constexpr float kAllowActivationAt = 0.97f;
constexpr float kRefusalShownSeconds = 4;
} // namespace

void AsynLoadingScreen::OnActivate() {
  if (LoadingFillImage) LoadingFillImage->fillAmount = 0;
}

void AsynLoadingScreen::LoadScene(const std::string& LoadingSceneName) { StartSequence("Load", Load(LoadingSceneName)); }
void AsynLoadingScreen::LoadMainMenu() { LoadScene(MainMenuSceneName); }
void AsynLoadingScreen::GamePlay() { LoadScene(GamePlaySceneName); }
void AsynLoadingScreen::Reload() { StartSequence("Load", Load({})); }

engine::Sequence AsynLoadingScreen::Load(std::string sceneName) {
  object().SetActive(true);
  co_await engine::WaitReal(0.5f);
  ao = sceneName.empty() ? engine().LoadSceneAsync(engine().activeScene().buildIndex())
                         : engine().LoadSceneAsync(sceneName);
  if (!ao) co_return; // no such scene: the engine has said so
  ao->allowSceneActivation = false;
  while (!ao->isDone()) {
    if (ao->refused()) {
      co_await ShowRefusal();
      co_return;
    }
    ShowProgress();
    co_await engine::NextFrame();
  }
}

engine::Sequence AsynLoadingScreen::ShowRefusal() {
  // The scene's data is bad and the scene behind stays: say why, then give the screen back.
  if (LoadingPercentageText) LoadingPercentageText->text = "Cannot load: " + ao->refusal().front();
  co_await engine::WaitReal(kRefusalShownSeconds);
  object().SetActive(false);
}

void AsynLoadingScreen::ShowProgress() {
  progress = std::clamp(ao->progress() / 0.95f, 0.f, 1.f);
  const float fill = std::min(progress + 0.15f, 1.f); // the bar clamps its fill
  if (LoadingFillImage) LoadingFillImage->fillAmount = fill;
  if (LoadingRotator)
    LoadingRotator->transform().Rotate({0, 0, kSpinnerDegreesPerSecond * engine().time().deltaTime});
  if (useLoadingInfo && LoadingPercentageText) {
    const char* label = fill > 0.7f ? "Finalizing GamePlay ... " : fill > 0.4f ? "Loading Assets... " : "Initilizing GamePlay Assets... ";
    LoadingPercentageText->text = fmt::format("{}{}%", label, static_cast<int>(std::floor(fill * 100)));
  }
  if (fill >= kAllowActivationAt) ao->allowSceneActivation = true;
}
