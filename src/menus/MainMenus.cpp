/*
 * Runs a main menu whose lasting values live in the preference store, while dialog, sound and
 * press-count state stays in the object. OnFirstFrame fills in missing keys and then draws health,
 * sound and cash. Button handlers write the store; OnFrame picks up a changed balance by itself,
 * but a change of health needs a call to ShowHealth. The exit block and the popup are timed by
 * sequences that undo what their handler set.
 */
#include "menus/MainMenus.h"

#include "menus/AsynLoadingScreen.h"
#include "menus/PanelVisibility.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefKeys.h"

namespace {
using namespace PrefKeys;
engine::PreferenceStore& Store() { return engine::Prefs(); }
} // namespace

void MainMenus::OnFirstFrame() {
  engine().time().timeScale = 1;
  if (auto* input = engine::InputSystem::Of(engine())) input->rig().SetCursorLocked(false);
  if (Sensitivity) Store().WriteFloat(kSensitivity, Sensitivity->value());
  // Start values are written only where the key is absent, so health already bought survives later
  // visits to the menu.
  if (!Store().Contains(kGS)) Store().WriteInt(kGS, 0);
  if (!Store().Contains(kHealth)) Store().WriteInt(kHealth, kStartHealth);
  ShowHealth();
  if (Store().ReadInt(kGS) == 1) menus::Hide(StoryPanel);
  // The switch shows whether sound really plays: a pause left from an earlier visit counts.
  Sound_Check = !engine::AudioListener::pause();
  ShowSoundState();
  if (Cash) Cash->text = std::to_string(Store().ReadInt(kCash));
}

void MainMenus::OnFrame() {
  if (const auto* ui = engine::UiSystem::Of(engine()); ui && ui->backPressed()) Exit_Dialogue();
  // The balance is polled, so code that writes kCash need not refresh the label; the widget is
  // assigned only when the digits differ.
  const std::string cash = std::to_string(Store().ReadInt(kCash));
  if (Cash && Cash->text != cash) Cash->text = cash;
}

void MainMenus::Play() {
  if (!loadingScreen) return;
  loadingScreen->object().SetActive(true); // its load runs on the screen itself
  loadingScreen->LoadScene(loadingScreen->GamePlaySceneName);
}
void MainMenus::SoloMode() {
  menus::Show(PlayButton);
  Store().WriteInt(kMode, 0);
}
void MainMenus::SquadMode() {
  menus::Show(PlayButton);
  Store().WriteInt(kMode, 1);
}

// The back key toggles the dialog, but cannot reopen it within 2 seconds of opening it.
void MainMenus::Exit_Dialogue() {
  // check means the dialog is open, and adCalled blocks a new opening. Opened at 0 s and closed at
  // 0.5 s, a press at 1 s does nothing and one at 2.5 s opens it again. Exit_No clears check
  // alone, so the block outlasts it too.
  if (check) {
    menus::Hide(ExitDialogue);
    check = false;
    return;
  }
  if (adCalled) return;
  menus::Show(ExitDialogue);
  check = adCalled = true;
  StartSequence("ClearAdCalled", ClearAdCalled());
}

engine::Sequence MainMenus::ClearAdCalled() {
  co_await engine::Wait(kExitReopenSeconds);
  adCalled = false;
}

void MainMenus::Exit_No() {
  menus::Hide(ExitDialogue);
  check = false;
}
void MainMenus::Exit_Yes() { engine().Quit(); }
void MainMenus::ShowSettingsPanel() { menus::Show(SettingsPanel); }
void MainMenus::CloseSettingsPanel() { menus::Hide(SettingsPanel); }

void MainMenus::HealthAdd() {
  // Steps of 20 from the starting 40 give 60, 80 and 100; at exactly 100 the offer no longer
  // opens.
  if (Store().ReadInt(kHealth) != kFullHealth) menus::Show(HealthDialogue);
}

void MainMenus::IncreaseHealth() {
  menus::Hide(HealthDialogue);
  // With 2500 cash and 40 health, a purchase leaves 500 and 60. Below the price nothing is written
  // and the popup shows instead.
  if (Store().ReadInt(kCash) >= kHealthPrice) {
    Store().WriteInt(kCash, Store().ReadInt(kCash) - kHealthPrice);
    Store().WriteInt(kHealth, Store().ReadInt(kHealth) + kHealthStep);
    Store().Flush(); // paid cash and bought health stand or fall together
    ShowHealth();
    return;
  }
  menus::Show(PopupObj);
  if (Popup) Popup->text = "Not Enough Cash";
  StartSequence("HidePopup", HidePopup());
}

engine::Sequence MainMenus::HidePopup() {
  co_await engine::Wait(kPopupSeconds);
  menus::Hide(PopupObj);
}

void MainMenus::NoHealth() { menus::Hide(HealthDialogue); }

void MainMenus::Sound() {
  Sound_Check = !Sound_Check;
  // Sound_Check is true while sound plays, the inverse of the listener's pause flag.
  engine::AudioListener::SetPause(!Sound_Check);
  ShowSoundState();
}

void MainMenus::ShowSoundState() {
  if (onoff[0]) onoff[0]->SetActive(Sound_Check);
  if (onoff[1]) onoff[1]->SetActive(!Sound_Check);
  if (Sound_Btn) Sound_Btn->sprite = Sound_Check ? Sound_On : Sound_Off;
}

void MainMenus::sens() {
  if (Sensitivity) Store().WriteFloat(kSensitivity, Sensitivity->value());
}

void MainMenus::clickCheckBox() {
  Store().WriteInt(kGS, 1);
  if (tick) tick->object().SetActive(true);
}

void MainMenus::GSbutton() {
  // While the tick is showing, the panel follows kGS: the 1 stored by clickCheckBox closes it.
  // Without the tick the press does nothing.
  if (tick && tick->object().activeSelf() && StoryPanel) StoryPanel->SetActive(Store().ReadInt(kGS) != 1);
}

void MainMenus::Rate_Us() { engine::Device().OpenAddress(engine::Device().storePageAddress()); }
void MainMenus::Promotion(const std::string& link) { engine::Device().OpenAddress(link); }

void MainMenus::FreeCoins() {
  // The counter grows before the test, so presses 1 to 20 only count, and press 21 and later ones
  // go through.
  if (++clicks < kFreeCoinsPresses) return;
  Store().WriteInt(kCash, 1000000);
  Store().WriteInt(kUnlockedLevel, 9);
}

void MainMenus::ShowHealth() {
  const int health = Store().ReadInt(kHealth, kStartHealth);
  if (HealthTxt) HealthTxt->text = std::to_string(health);
  if (HealthBar) HealthBar->SetValue(static_cast<float>(health));
}
