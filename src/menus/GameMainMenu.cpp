/*
 * Drives the main menu by showing one panel and hiding a chosen set of others; each show method
 * names its own set, so a new panel has to be added to every set that should close it. Activation
 * prepares the hover object and the daily reward copy, the first frame brings up the main panel,
 * and later frames poll the back key and the coin total. Starting a level activates a loading
 * screen and hands over to its AsynLoadingScreen. Mode choices travel to the next scene through
 * the shared GameManager.
 */
#include "menus/GameMainMenu.h"

#include "audio/SoundManager.h"
#include "menus/AsynLoadingScreen.h"
#include "menus/DailyReward.h"
#include "menus/MarkerPlacement.h"
#include "menus/PanelVisibility.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "state/GameManager.h"

namespace {
using menus::Hide;
using menus::Show;

SoundManager& Sounds() { return SoundManager::instance(); }

// Without an ads manager this does nothing, and the callers carry on the same way.
void AskForInterstitial() {
  if (AdsManager::instance) AdsManager::instance->ShowInterstitialPrimaryFirst();
}
} // namespace

// Each activation hides the hover object and starts its delay again.
void GameMainMenu::OnActivate() {
  if (AssignCoinsOnStart) GameManager::Instance().SetCoinsOnStart(Coins);
  if (ClearAllPreferences) GameManager::Instance().DeleteAllPrefs();
  Hide(mainMenuHover);
  Schedule("EnableHOver", kHoverDelay, [this] { EnableHOver(); });
  InstenTiateDailyRewadPanel();
}

void GameMainMenu::OnFirstFrame() {
  showMainMenuPanle();
  // Normal speed and full volume are set here whatever values stood before the menu opened.
  engine().time().timeScale = 1;
  engine::AudioListener::SetVolume(1);
  Schedule("BannerShow", kBannerDelay, [this] { BannerShow(); });
}

void GameMainMenu::OnFrame() {
  if (const auto* ui = engine::UiSystem::Of(engine()); ui && ui->backPressed()) showExitPanel();
  // Repeated every frame, so a cursor lock set elsewhere does not last while the menu runs.
  if (auto* input = engine::InputSystem::Of(engine())) input->rig().SetCursorLocked(false);
  CoinTextUpdate();
}

// The exit, objective and rate-us panels are not in this set; they stay as they are unless their
// own hide methods run.
void GameMainMenu::showMainMenuPanle() {
  Sounds().PlayPopUpSound(false);
  Show(MainMenuPanle);
  Hide({&LevelSelectionPanel, &SettingPanel, &MissionSelectionPanel, &weaponSelectionPanel, &_dailRewardPanel});
  HideOtherPanels();
}
void GameMainMenu::HideMainMenuPanle() { Hide(MainMenuPanle); }

void GameMainMenu::showOtherPanel(int index) {
  // An index outside the list is ignored before any sound or panel change: with two panels, -1 and
  // 2 do nothing.
  if (index < 0 || index >= static_cast<int>(otherPanels.size())) return;
  Sounds().PlayPopUpSound(false);
  Show(otherPanels[static_cast<size_t>(index)]);
  Hide(MainMenuPanle);
}
void GameMainMenu::HideOtherPanels() {
  for (const auto& panel : otherPanels) Hide(panel);
}

void GameMainMenu::showLevelSelectionPanel() {
  Sounds().PlayPopUpSound(false);
  // Undoes the flag ShowTDMMode sets, which would otherwise carry over in the shared GameManager.
  GameManager::Instance().TDMMode = false;
  Show(LevelSelectionPanel);
  Hide({&MainMenuPanle, &SettingPanel, &MissionSelectionPanel, &weaponSelectionPanel});
}
void GameMainMenu::HideLevelSelectionPanel() { Hide(LevelSelectionPanel); }

void GameMainMenu::showMissionSelectionPanel() {
  Sounds().PlayPopUpSound(false);
  Show(MissionSelectionPanel);
  Hide({&LevelSelectionPanel, &SettingPanel, &weaponSelectionPanel, &MainMenuPanle});
}
void GameMainMenu::HideMissionSelectionPanel() { Hide(MissionSelectionPanel); }

void GameMainMenu::showWeaponSelectionPanel() {
  Sounds().PlayPopUpSound(false);
  Show(weaponSelectionPanel);
  Hide({&LevelSelectionPanel, &SettingPanel, &MissionSelectionPanel, &MainMenuPanle});
  AskForInterstitial();
}
void GameMainMenu::HideWeaponSelectionPanel() { Hide(weaponSelectionPanel); }

// The main panel is left as it is, so the reward panel opens over it.
void GameMainMenu::ShowDailyRewadPanel() {
  Sounds().PlayButtonSound(false);
  Show(_dailRewardPanel);
  Hide({&LevelSelectionPanel, &SettingPanel});
}
void GameMainMenu::HideDailyRewadPanel() { Hide(_dailRewardPanel); }

void GameMainMenu::ShowObjectivePanel() {
  Sounds().PlayButtonSound(false);
  Show(ObjevtivePanel);
  Hide({&MainMenuPanle, &LevelSelectionPanel, &SettingPanel});
}
void GameMainMenu::HideObjectivePanel() { Hide(ObjevtivePanel); }

// Hides nothing: the settings open over whichever panel is showing.
void GameMainMenu::showSettingPanel() {
  Show(SettingPanel);
  Sounds().PlayAlertSound(false);
}
void GameMainMenu::HideSettingPanel() { Hide(SettingPanel); }

void GameMainMenu::showExitPanel() {
  Show(ExitPanel);
  Sounds().PlayAlertSound(false);
}
// Leads back to the main panel, even if the back key was pressed on another one.
void GameMainMenu::HideExitPanel() {
  Hide(ExitPanel);
  showMainMenuPanle();
}

void GameMainMenu::showRateUsPanel() {
  if (RateUsPanel) RateUsPanel->SetActive(true);
}
void GameMainMenu::HideRateUsPanel() { Hide(RateUsPanel); }
void GameMainMenu::PlayBtn() { Hide(MainMenuPanle); }

void GameMainMenu::ShowTDMMode() {
  Sounds().PlayPopUpSound(false);
  // Before the load: the new scene is built from them.
  GameManager::Instance().currentMode = 4;
  GameManager::Instance().TDMMode = true;
  // The screen has to be active before GamePlay is called, because the load runs as a sequence on
  // that object.
  Show(LoadAsynTDMScreen);
  if (auto* loader = LoadAsynTDMScreen ? LoadAsynTDMScreen->GetComponent<AsynLoadingScreen>() : nullptr)
    loader->GamePlay();
}
void GameMainMenu::HideTDMMode() { Hide(LoadAsynTDMScreen); }

// Leaves currentMode and TDMMode as earlier choices set them. The interstitial is requested only
// after the load has been started.
void GameMainMenu::loadGamePlay() {
  Sounds().PlayButtonSound(false);
  if (LoadAsynScreen) LoadAsynScreen->SetActive(true);
  if (auto* loader = LoadAsynScreen ? LoadAsynScreen->GetComponent<AsynLoadingScreen>() : nullptr) loader->GamePlay();
  AskForInterstitial();
}

void GameMainMenu::ExitGame() {
  Sounds().PlayButtonSound(false);
  engine().Quit();
}

void GameMainMenu::Rateus() {
  Sounds().PlayButtonSound(false);
  engine::Device().OpenAddress(engine::Device().storePageAddress());
}

void GameMainMenu::MoreApps(const std::string& url) {
  engine::Device().OpenAddress(url);
  Sounds().PlayButtonSound(false);
}

void GameMainMenu::ReadPrivacyPolicy() { engine::Device().OpenAddress(privacyPolicyUrl); }

void GameMainMenu::BannerShow() {
  if (AdsManager::instance) AdsManager::instance->ShowBanner();
  // If the banner is requested directly before its delay is up, this also drops the pending call.
  CancelScheduled("BannerShow");
}

void GameMainMenu::EnableHOver() {
  // A draw of 0.7 picks pos2; 0.5 or less picks pos1.
  const auto& spot = engine().random().Value() > 0.5f ? pos2 : pos1;
  // Moved before it is activated, so it appears at its spot instead of jumping there. If the spot
  // is missing, it shows where it already stands.
  if (mainMenuHover && spot) menus::MoveOnto(*mainMenuHover, *spot);
  if (mainMenuHover) mainMenuHover->SetActive(true);
  Sounds().PlayPopUpSound(false);
  CancelScheduled("EnableHOver");
}

// Runs every frame, so a text is assigned only when the total differs from what it shows.
void GameMainMenu::CoinTextUpdate() {
  const std::string coins = std::to_string(GameManager::Instance().GetCoins());
  for (auto& text : MainMenuCoinTxt)
    if (text && text->text != coins) text->text = coins;
}

// One copy for the life of the menu: a re-activated menu keeps the copy it has.
void GameMainMenu::InstenTiateDailyRewadPanel() {
  // Also returns when no template is set, leaving the menu without a reward panel.
  if (!dailRewardPanel || _dailRewardPanel) return;
  _dailRewardPanel = engine().Spawn(*dailRewardPanel, glm::vec3(0), glm::quat(1, 0, 0, 0), &transform());
  if (auto* reward = _dailRewardPanel->GetComponent<DailyReward>()) {
    reward->readyToClaimInfo = readyTocalimInfo;
    // The reward unlocks its gun through this reference; without it a claim pays the rest and logs
    // a warning.
    reward->gunSelection = gunSelection;
    // Joining the list lets CoinTextUpdate keep the copy's counter current. The single spawn means
    // it is added once.
    if (reward->coinText) MainMenuCoinTxt.push_back(reward->coinText);
  }
}
