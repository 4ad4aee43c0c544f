#pragma once
// AsynLoadingScreen: loads the menu or gameplay scene in the background behind a progress bar,
// a spinner and a status line, and lets the new scene take over once the bar is nearly full.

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
};
