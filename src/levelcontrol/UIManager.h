#pragma once
// UIManager: the level controller's dialogs (pause, the win banner and dialogs, lose) and the
// buttons on them. Pausing freezes time; the leaving buttons load a scene in the background.

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <memory>

namespace engine {
class AudioSource;
}

class UIManager : public engine::Component {
public:
  static engine::Ref<UIManager> instance; // the last one created

  engine::Ref<engine::SceneObject> PauseDialouge, WinDialouge, WinPreDialouge, LoseDialouge;
  engine::Ref<engine::SceneObject> _winnerwinner; // the banner before the win dialog
  engine::Ref<engine::SceneObject> Bombdefusealertsound;
  engine::Ref<engine::AudioSource> headshoot;
  std::shared_ptr<engine::SceneLoad> asyncOperation;
  bool isdialogOpen = false;
  int gameTotallLevels = 24; // the last level: NextLevel after it goes to the menu

  void OnCreate() override;
  void OnDestroy() override;

  // Bound to the dialog buttons.
  void Pause();
  void Resume();
  void Restart();
  void Menu();
  void NextLevel();
  void HeadshootClip();
  // The device back key: resumes an open pause, else pauses a level still being played.
  void BackKey();

  // A scene load started here is under way.
  bool loading() const;

private:
  void ShowPlayerControls(bool show);
  void LoadInBackground(const char* scene);
};
