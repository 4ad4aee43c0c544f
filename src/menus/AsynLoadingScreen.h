#pragma once
// AsynLoadingScreen: loads the menu or gameplay scene in the background behind a progress bar,
// a spinner and a status line, and lets the new scene take over once the bar is nearly full.
// The load starts at once; the screen shows only once it has taken half a second (a place's
// navigation bake, a big level), so a quick load goes straight on without a flash of the bar. A
// refused load always shows, with why.

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

class AsynLoadingScreen : public engine::Component {
public:
  engine::Ref<engine::Image> LoadingFillImage;
  engine::Ref<engine::Text> LoadingPercentageText;
  engine::Ref<engine::Image> LoadingRotator;
  bool useLoadingInfo = true;
  std::string MainMenuSceneName;
  std::string GamePlaySceneName;
  std::shared_ptr<engine::SceneLoad> ao;
  float progress = 0;
  static constexpr float kShowAfterSeconds = 0.5f; // real seconds of loading before the screen shows

  // The screen is drawn: its backdrop and the bar, text and spinner on it.
  bool visible() const { return visible_; }

  void OnActivate() override;

  void LoadScene(const std::string& LoadingSceneName);
  void LoadMainMenu();
  void GamePlay();
  // Loads the active scene again.
  void Reload();

private:
  // Starts the load (by name, or the active scene's build index when the name is empty).
  engine::Sequence Load(std::string sceneName);
  void ShowProgress();
  engine::Sequence ShowRefusal();
  // The object stays active while hidden (its sequence runs the load): its parts come and go.
  void SetVisible(bool shown);
  bool visible_ = true;
};
