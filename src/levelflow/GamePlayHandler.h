#pragma once
// GamePlayHandler: runs one level from start to result — the intro, the on-screen controls, kill
// counting, the countdown, failure and success, the reward, the result panels, pause and the
// leaving buttons. Every other component reaches it through GameManager::Instance().gamePlayHandler().

#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/FPSPlayer.h"

#include <vector>

class GamePlayHandler : public engine::Component {
public:
  // Scene wiring.
  engine::Hooks<> OnLevelFailed, OnLevelPause;
  engine::Ref<FPSPlayer> fPSComponent;
  engine::Template cutScene;
  engine::Ref<engine::SceneObject> cutScenePos1, cutScenePos2;
  engine::Ref<engine::Text> TimeText;
  engine::Ref<engine::Image> TimefillBar;
  engine::Ref<engine::SceneObject> preTimeOverInfo;
  engine::Ref<engine::Text> enemyStatusText, levelInfoText, gpCoinText;
  engine::Ref<engine::SceneObject> gpCoinEffect;
  engine::Ref<engine::SceneObject> roggerAlertPopUp; // carries AutoEnableRandomeObject
  float totallTime = 0;
  std::vector<engine::Ref<engine::SceneObject>> GamePLayControles; // 0 normal, 1 inverted layout
  engine::Ref<engine::SceneObject> ObjectivePanel, PausePanel, LevelFail, LevelComplete, LevelCompleteGunUnlockPanel,
      rateUsPanel, LoadingScreen;
  engine::Ref<engine::SceneObject> preLevelFailInfo, preLevelCompleteInfo;
  engine::Ref<engine::SceneObject> start1, start2, start3;
  // Result counters: texts carrying CounnterEffect.
  engine::Ref<engine::Text> LevelCompletHeadshotText, LevelCompletKillText, LevelCompletTimeText,
      LevelComplettotalRewardText;
  engine::Ref<engine::SceneObject> btnHome, btnNext, btnRestart;
  int GameWinCoins = 200;
  float GameCompleteDelay = 0, GameFailDelay = 0;
  float startDisplayDelay = 2;
  int gameTotallLevels = 24;
  std::vector<int> rateUsLevels; // a success on these asks for a rating (until rated)

  // Run-time state.
  int Minutes = 0, Seconds = 0;
  float CurrentTime = 0;
  bool isGameStarted = false;
  bool isComleted = false;
  int headShotCoins = 0, killCoins = 0, totallVal = 0;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Called by other components.
  void UpdateKillStatus();
  void UpdateCoinText(int value);
  void ShowObjectivePanel();
  void CallLevelComplete();
  void CallShowBombFailPanel();
  void GamePlayControlesOff();
  void GamePlayControlesOn();

  // Bound to buttons and panel hooks.
  void StartGame();
  void Pause();
  void Resume();
  void Replay();
  void Home();
  void Next();
  void HideRateUsPanel();
  void HideGunUnlockPanel();
  void HideObjectivePanel();
  void ShowToturialPanelStart();
  void ShowToturialPanel();
  void HideToturialPanel();
  void SetInverrtControleGP();

  // Steps of the result paths.
  void CallLevelCompleteUnlock_RateUSPanel();
  void ShowGunUnlockPanel();
  void ShowRateUsPanel();
  void CallLevelFail();
  void ShowLevelFail();
  void CalCulateCoins();

private:
  int shownSecondsLeft_ = -1; // what TimeText shows, in seconds

  void StartIntro();
  void SendStartAnalytics();
  void CountDown();
  void ShowCountdown();
  void SetControls(bool on);
  void StartCounter(const engine::Ref<engine::Text>& counter, int target);
  bool AwardsGun(int level) const;
  engine::Sequence LevelCompleteUnlockSequence();
  engine::Sequence LevelCompleteSequence();
  // The first step of both failure paths: controls and ambience off, music stopped, the banner up.
  void BeginFailure(const engine::Ref<engine::SceneObject>& banner);
  engine::Sequence LevelFailSequence();
  engine::Sequence BombFailSequence();
};
