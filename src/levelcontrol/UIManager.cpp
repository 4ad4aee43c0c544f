/*
 * Handles the pause dialog and the buttons that leave a level. Pause and Resume mirror each other
 * over the dialog, the player's controls, the time scale and the listener volume, so a change to
 * one needs its counterpart in the other. Background loads share asyncOperation, which keeps a
 * second one from starting while the first is under way.
 */
#include "levelcontrol/UIManager.h"

#include "audio/SoundManager.h"
#include "behaviours/ExtentionMethodHelper.h"
#include "levelcontrol/GamePlayManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Singletons.h"
#include "services/AdsManager.h"
#include "state/GameManager.h"

using ExtentionMethodHelper::HidePanel;
using ExtentionMethodHelper::ShowPanel;

engine::Ref<UIManager> UIManager::instance;

namespace {
void ButtonSound() { SoundManager::instance().PlayButtonSound(false); }
} // namespace

void UIManager::OnCreate() {
  // Restart does not undo a pause, so a scene reloaded from the pause dialog gets its time scale
  // and volume back from 0 here.
  engine().time().timeScale = 1;
  instance = this;
  engine::Singletons::Register([] { instance.Reset(); });
  engine::AudioListener::SetVolume(1);
}

void UIManager::OnDestroy() {
  // A newer manager may already hold the reference, and clearing it unconditionally would drop
  // that one.
  if (instance == this) instance.Reset();
}

void UIManager::ShowPlayerControls(bool show) {
  GamePlayManager* manager = GamePlayManager::instance.Get();
  if (!manager) return;
  for (const auto& o : manager->FPSController) (show ? ShowPanel : HidePanel)(o);
  (show ? ShowPanel : HidePanel)(manager->crosshair);
}

void UIManager::Pause() {
  ButtonSound();
  ShowPanel(PauseDialouge);
  ShowPlayerControls(false);
  isdialogOpen = true;
  engine().time().timeScale = 0;
  engine::AudioListener::SetVolume(0);
  if (AdsManager* ads = AdsManager::instance.Get()) ads->ShowInterstitialPrimaryFirst();
}

void UIManager::Resume() {
  ButtonSound();
  HidePanel(PauseDialouge);
  isdialogOpen = false;
  engine().time().timeScale = 1;
  engine::AudioListener::SetVolume(1);
  ShowPlayerControls(true);
}

void UIManager::BackKey() {
  if (PauseDialouge && PauseDialouge->activeSelf()) return Resume();
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  // Once the result is decided or a background load is running, the key does nothing unless the
  // pause dialog is open.
  if (manager && !manager->levelOver() && !loading()) Pause();
}

void UIManager::Restart() {
  ButtonSound();
  engine().LoadScene(engine().activeScene().buildIndex());
}

// A refused load counts as finished, so the buttons work again after one.
bool UIManager::loading() const { return asyncOperation && !asyncOperation->isDone() && !asyncOperation->refused(); }

void UIManager::LoadInBackground(const char* scene) {
  if (!loading()) asyncOperation = engine().LoadSceneAsync(scene);
}

void UIManager::Menu() {
  ButtonSound();
  LoadInBackground("MainMenu");
}

void UIManager::NextLevel() {
  if (loading()) return; // a second press must not skip a level
  GameManager& game = GameManager::Instance();
  // With 24 levels, leaving level 23 gives 24 and loads GamePlay; leaving 24 gives 25 and loads
  // the menu.
  game.currentLevelNumber += 1;
  // Past the last level there is no level to load: back to the menu.
  LoadInBackground(game.currentLevelNumber > gameTotallLevels ? "MainMenu" : "GamePlay");
}

void UIManager::HeadshootClip() {
  if (headshoot) headshoot->Play();
}
