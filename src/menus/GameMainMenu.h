#pragma once
// GameMainMenu: the main menu's controller. It switches the menu's panels, keeps every coin
// counter current, grants the starting coins once, spawns the daily reward panel, schedules the
// menu banner, answers the back key with the exit panel and starts the chosen level through a
// loading screen.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class GunSelection;

class GameMainMenu : public engine::Component {
public:
  static constexpr float kHoverDelay = 1.5f;
  static constexpr float kBannerDelay = 2;

  engine::Ref<engine::SceneObject> mainMenuHover;
  engine::Ref<engine::SceneObject> pos1, pos2;
  engine::Ref<engine::SceneObject> MainMenuPanle;
  engine::Ref<engine::SceneObject> weaponSelectionPanel;
  engine::Ref<engine::SceneObject> LevelSelectionPanel;
  engine::Ref<engine::SceneObject> MissionSelectionPanel;
  engine::Ref<engine::SceneObject> SettingPanel;
  engine::Ref<engine::SceneObject> ExitPanel;
  engine::Ref<engine::SceneObject> ObjevtivePanel;
  engine::Ref<engine::SceneObject> RateUsPanel;
  std::vector<engine::Ref<engine::Text>> MainMenuCoinTxt;
  const engine::Template* dailRewardPanel = nullptr;
  engine::Ref<engine::SceneObject> _dailRewardPanel;
  engine::Ref<engine::SceneObject> readyTocalimInfo;
  engine::Ref<engine::SceneObject> LoadAsynScreen;
  engine::Ref<engine::SceneObject> LoadAsynTDMScreen;
  engine::Ref<GunSelection> gunSelection;
  bool AssignCoinsOnStart = false;
  int Coins = 2000;
  bool ClearAllPreferences = false;
  // The optional screens (quick play, progress): each hides the main panel when shown, and all
  // of them hide when the main panel comes back.
  std::vector<engine::Ref<engine::SceneObject>> otherPanels;
  std::string moreAppsUrl;
  std::string privacyPolicyUrl;

  void OnActivate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Panels, bound to the menu's buttons.
  void showMainMenuPanle();
  void HideMainMenuPanle();
  void showLevelSelectionPanel();
  void HideLevelSelectionPanel();
  void showMissionSelectionPanel();
  void HideMissionSelectionPanel();
  void showWeaponSelectionPanel();
  void HideWeaponSelectionPanel();
  void ShowDailyRewadPanel();
  void HideDailyRewadPanel();
  void ShowObjectivePanel();
  void HideObjectivePanel();
  void showSettingPanel();
  void HideSettingPanel();
  void showExitPanel();
  void HideExitPanel();
  void showRateUsPanel();
  void HideRateUsPanel();
  void PlayBtn();
  void showOtherPanel(int index);
  void HideOtherPanels();

  // Leaving the menu, and the outside pages.
  void ShowTDMMode();
  void HideTDMMode();
  void loadGamePlay();
  void ExitGame();
  void Rateus();
  void MoreApps(const std::string& url);
  void MoreApps() { MoreApps(moreAppsUrl); }
  void ReadPrivacyPolicy();

  void BannerShow();
  void EnableHOver();
  void CoinTextUpdate();
  void InstenTiateDailyRewadPanel();
};
