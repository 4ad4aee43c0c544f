/*
 * Drives one level through flags and timed sequences. OnFirstFrame() resets the shared GameManager
 * state and goes to the intro or straight to the objective; StartGame() then sets isGameStarted,
 * which lets OnFrame() run the countdown. Success after the last kill passes through
 * LevelCompleteUnlockSequence(), with a possible gun or rating panel, to LevelCompleteSequence().
 * Failure passes through LevelFailSequence() or BombFailSequence() to ShowLevelFail(). The flags
 * isComleted and GameStoped guard the checks that start these endings.
 */
#include "levelflow/GamePlayHandler.h"

#include "audio/SoundManager.h"
#include "behaviours/CounnterEffect.h"
#include "behaviours/ExtentionMethodHelper.h"
#include "levelflow/AutoEnableRandomeObject.h"
#include "levelflow/GunUnlokHelper.h"
#include "menus/AsynLoadingScreen.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "services/AdsManager.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

using ExtentionMethodHelper::HidePanel;
using ExtentionMethodHelper::ShowPanel;

namespace {
SoundManager& Sound() { return SoundManager::instance(); }

void ShowInterstitial() {
  if (AdsManager* ads = AdsManager::instance.Get()) ads->ShowInterstitialPrimaryFirst();
}

bool IsOneOf(int value, std::initializer_list<int> set) {
  for (int v : set)
    if (v == value) return true;
  return false;
}

// Scene references may be left unwired, so the helpers here skip an empty one instead of making
// every caller test it.
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}

void ShowOwner(const engine::Ref<engine::Text>& text, bool show) {
  // The panel functions take a scene object, so the text's owner is wrapped in a Ref; hiding it
  // takes the whole counter off the screen, not just its string.
  if (text) (show ? ShowPanel : HidePanel)(engine::Ref<engine::SceneObject>(&text->object()));
}
} // namespace

void GamePlayHandler::OnCreate() { GameManager::Instance()._gamePlayHandler = this; }

// ---- Level start ----------------------------------------------------------------------------

void GamePlayHandler::OnFirstFrame() {
  // Pause() sets the volume to 0 and the tutorial sets timeScale to 0, so a new level puts both
  // back to 1.
  engine::AudioListener::SetVolume(1);
  engine().time().timeScale = 1;
  SetText(enemyStatusText, "");
  Sound().OverrideHowlingBgSound(false, false, false);
  Sound().OverrideBarkingBgSound(false, false, false);
  // Must come before StartIntro(): in team deathmatch that call runs straight through to
  // StartGame(), which turns the controls on, and switching them off afterwards would leave the
  // player without any.
  GamePlayControlesOff();
  StartIntro();
  auto& game = GameManager::Instance();
  // GameManager is shared beyond this component, so the flags and kill counts of the last level
  // are cleared before OnFrame() and UpdateKillStatus() read them.
  game.IsPlayerDie = false;
  game.GameStoped = false;
  game.headShot = 0;
  game.enemiesDied = 0;
  isComleted = false;
  // totallTime has to be set by now. With 0 the first counted frame finds no time left and fails
  // the level.
  CurrentTime = totallTime;
  SendStartAnalytics();
  if (AdsManager* ads = AdsManager::instance.Get()) ads->HideBanner();
}

void GamePlayHandler::StartIntro() {
  const auto& game = GameManager::Instance();
  // The same level numbers stand in PlaysIntro() in LevelRecords.cpp, which decides whether a
  // record must give an intro point; change both together.
  if (game.TDMMode || !IsOneOf(game.currentLevelNumber, {1, 3, 7, 9})) {
    ShowObjectivePanel();
    return;
  }
  const auto& at = (game.currentMode == 1 || game.currentMode == 3) ? cutScenePos1 : cutScenePos2;
  if (!cutScene || !at) {
    ShowObjectivePanel(); // a scene without its cut scene still reaches the objective
    return;
  }
  // The objective is not shown here: CutScenHandler on the spawned template calls
  // ShowObjectivePanel() when its delay is over.
  engine().Spawn(cutScene, at->transform.position(), at->transform.rotation());
}

void GamePlayHandler::SendStartAnalytics() {
  const auto& game = GameManager::Instance();
  using engine::ProgressionStatus;
  if (game.TDMMode) engine::AnalyticsService::ProgressionEvent(ProgressionStatus::Start, "Multiplayer");
  // Modes 1 and 3 share one label: level 4 of mode 3 is sent as "Episode1 Level No4".
  if (game.currentMode == 1 || game.currentMode == 3)
    engine::AnalyticsService::ProgressionEvent(ProgressionStatus::Start, fmt::format("Episode1 Level No{}", game.currentLevelNumber));
  else if (game.currentMode == 2)
    engine::AnalyticsService::ProgressionEvent(ProgressionStatus::Start, fmt::format("Episode2 Level No{}", game.currentLevelNumber));
}

void GamePlayHandler::ShowObjectivePanel() {
  // Deathmatch skips the panel and starts at once. In the other modes the countdown waits, because
  // isGameStarted stays false until StartGame() is called.
  if (GameManager::Instance().TDMMode) {
    StartGame();
    return;
  }
  Sound().PlayPopUpSound(true);
  ShowPanel(ObjectivePanel);
}

void GamePlayHandler::StartGame() {
  if (fPSComponent) fPSComponent->StartScreenFader();
  // From the next check in OnFrame() on, this lets CountDown() run.
  isGameStarted = true;
  HidePanel(ObjectivePanel);
  Sound().PlayAlertSound(true);
  Sound().OverrideHowlingBgSound(true, false, false);
  Sound().OverrideBarkingBgSound(true, false, false);
  Sound().OverrideirRaidsBgSound(true, false, false);
  Sound().OverRideBgSound(true, false);
  GamePlayControlesOn();
  SetText(levelInfoText, fmt::format("Level No :{}", GameManager::Instance().currentLevelNumber));
}

void GamePlayHandler::HideObjectivePanel() {
  Sound().PlayButtonSound(true);
  HidePanel(ObjectivePanel);
}

// ---- Every frame ----------------------------------------------------------------------------

void GamePlayHandler::OnFrame() {
  auto& game = GameManager::Instance();
  // Deathmatch has no countdown, and GameStoped holds the clock during a pause and after a
  // failure.
  if (isGameStarted && !game.GameStoped && !game.TDMMode) CountDown();
  if (game.IsPlayerDie && !isComleted && !game.GameStoped) {
    // Setting GameStoped first makes this branch run once per death; without it each frame would
    // start the failure sequence again, since isComleted is set only after GameFailDelay.
    game.GameStoped = true;
    CallLevelFail();
  }
}

void GamePlayHandler::CountDown() {
  if (CurrentTime > 0) {
    // The step that crosses zero still only shows the time; the failure follows on the next
    // counted frame. With 0.01 left and a step of 0.016, CurrentTime becomes -0.006 and the clock
    // reads 00:00.
    CurrentTime -= engine().time().deltaTime;
    ShowCountdown();
    return;
  }
  SetText(TimeText, "00:00");
  // Keeps the remembered second in line with the text written directly above.
  shownSecondsLeft_ = 0;
  if (!isComleted) {
    GameManager::Instance().GameStoped = true;
    CallLevelFail();
    // Set at once, not left to ShowLevelFail(), so that a last kill during GameFailDelay cannot
    // start the success path as well. A level already won before the clock ran out skips this
    // block.
    isComleted = true;
  }
}

void GamePlayHandler::ShowCountdown() {
  // The last step may overshoot below zero; the clock shows 00:00 then, not -01:-01.
  const float left = std::max(CurrentTime, 0.f);
  // With 125.4 seconds left, minutes is 2 and seconds is 5, shown as "02:05".
  const int minutes = static_cast<int>(std::floor(left / 60.f));
  const int seconds = static_cast<int>(std::floor(std::fmod(left, 60.f)));
  // The bar moves every frame, unlike the text, and the test on totallTime avoids a division by
  // zero.
  if (TimefillBar && totallTime > 0) TimefillBar->fillAmount = left / totallTime;
  // Kept outside the once-a-second text update because LevelCompleteSequence() later shows Minutes
  // as the time result.
  Minutes = minutes;
  Seconds = seconds;
  // The text changes once a second: format it only then.
  if (minutes * 60 + seconds == shownSecondsLeft_) return;
  shownSecondsLeft_ = minutes * 60 + seconds;
  SetText(TimeText, fmt::format("{:02}:{:02}", Minutes, Seconds));
}

// ---- Kills and coins ------------------------------------------------------------------------

void GamePlayHandler::UpdateKillStatus() {
  auto& game = GameManager::Instance();
  game.enemiesDied += 1;
  SetText(enemyStatusText, fmt::format("{} / {}", game.enemiesDied, game.totalEnemies));
  // Integer division: with 7 enemies the radio speaks at the third kill. Testing for equality, not
  // "at least", keeps it to one message as the count climbs. This stands before the mode check, so
  // mode 3 and deathmatch get it too.
  if (game.enemiesDied == game.totalEnemies / 2 && roggerAlertPopUp)
    if (auto* radio = roggerAlertPopUp->GetComponent<AutoEnableRandomeObject>()) radio->DisplayRoggerAlert();
  // In mode 3 and deathmatch the kill count does not win the level, and a dead player's failure is
  // not overturned by a late kill.
  if (game.TDMMode || game.currentMode == 3 || game.IsPlayerDie) return;
  // isComleted stops kills beyond the target from starting the success sequence again.
  if (game.enemiesDied >= game.totalEnemies && !game.IsPlayerDie && !isComleted) {
    CallLevelCompleteUnlock_RateUSPanel();
    isComleted = true;
  }
}

void GamePlayHandler::UpdateCoinText(int value) {
  auto& game = GameManager::Instance();
  game.SetCoins(value);
  SetText(gpCoinText, std::to_string(game.GetCoins()));
  if (gpCoinEffect) gpCoinEffect->SetActive(true);
  Sound().PlayAlertSound(true);
}

// ---- Controls -------------------------------------------------------------------------------

void GamePlayHandler::SetControls(bool on) {
  for (auto& group : GamePLayControles)
    if (group) group->SetActive(on);
}

void GamePlayHandler::GamePlayControlesOff() { SetControls(false); }
void GamePlayHandler::GamePlayControlesOn() { SetControls(true); }

void GamePlayHandler::SetInverrtControleGP() {
  // Both layouts must be present, because the two lines below switch them as opposites and exactly
  // one should be on.
  if (GamePLayControles.size() < 2) return;
  const bool inverted = GameManager::Instance().IsInvertControle();
  if (GamePLayControles[0]) GamePLayControles[0]->SetActive(!inverted);
  if (GamePLayControles[1]) GamePLayControles[1]->SetActive(inverted);
}

// ---- Success --------------------------------------------------------------------------------

void GamePlayHandler::CallLevelCompleteUnlock_RateUSPanel() {
  GamePlayControlesOff();
  StartSequence("LevelCompleteUnlock", LevelCompleteUnlockSequence());
}

engine::Sequence GamePlayHandler::LevelCompleteUnlockSequence() {
  Sound().OverrideHowlingBgSound(false, false, false);
  Sound().OverrideBarkingBgSound(false, false, false);
  // The banner comes after half the delay and stays for a full one: with GameCompleteDelay 2 it
  // appears at 1 second and the next panel at 3.
  co_await engine::Wait(GameCompleteDelay * 0.5f);
  ShowPanel(preLevelCompleteInfo);
  co_await engine::Wait(GameCompleteDelay);
  const int level = GameManager::Instance().currentLevelNumber;
  // The gun comes before the rating: a level on both lists goes from the gun panel straight to the
  // result without asking for a rating.
  if (AwardsGun(level))
    ShowGunUnlockPanel();
  else if (std::ranges::count(rateUsLevels, level) && !GameManager::Instance().IsRateUsCalled())
    ShowRateUsPanel();
  else CallLevelComplete();
}

// The award panel knows which levels give a gun.
bool GamePlayHandler::AwardsGun(int level) const {
  const auto* helper =
      LevelCompleteGunUnlockPanel ? LevelCompleteGunUnlockPanel->GetComponent<GunUnlokHelper>() : nullptr;
  // A missing panel or helper counts as no award, so the sequence moves on to the rating or the
  // result.
  return helper && helper->AwardsLevel(level);
}

void GamePlayHandler::ShowGunUnlockPanel() {
  if (!LevelCompleteGunUnlockPanel) {
    CallLevelComplete();
    return;
  }
  // An active panel has already been through DisplyUnlockGun(), so a second call must not run the
  // award again.
  if (LevelCompleteGunUnlockPanel->activeSelf()) return;
  LevelCompleteGunUnlockPanel->SetActive(true);
  // The helper takes over the flow: it either waits for the panel's button or calls
  // CallLevelComplete() itself. Without a helper the result has to be started here, or the level
  // would stop at this panel.
  if (auto* helper = LevelCompleteGunUnlockPanel->GetComponent<GunUnlokHelper>()) helper->DisplyUnlockGun(*this);
  else CallLevelComplete();
}

void GamePlayHandler::HideGunUnlockPanel() {
  Sound().PlayButtonSound(true);
  HidePanel(LevelCompleteGunUnlockPanel);
  // Picks up the flow where DisplyUnlockGun() left it waiting for the button.
  CallLevelComplete();
}

void GamePlayHandler::ShowRateUsPanel() {
  if (!rateUsPanel) {
    CallLevelComplete();
    return;
  }
  ShowPanel(rateUsPanel);
}

void GamePlayHandler::HideRateUsPanel() {
  Sound().PlayButtonSound(true);
  // The panel stays up for these 1.2 seconds; LevelCompleteSequence() is what hides it.
  Schedule("CallLevelComplete", 1.2f, [this] { CallLevelComplete(); });
}

void GamePlayHandler::CallLevelComplete() {
  // Other components may call this directly, without the unlock step that has already turned the
  // controls off.
  GamePlayControlesOff();
  StartSequence("LevelComplete", LevelCompleteSequence());
}

void GamePlayHandler::CalCulateCoins() {
  const auto& game = GameManager::Instance();
  headShotCoins = game.headShot * 300;
  // Headshots are taken out of the kills so that none is paid twice. Ten kills with 3 headshots
  // give 900 for headshots, 7 * 150 = 1050 for the rest and the default 200 for winning: 2150.
  killCoins = (game.enemiesDied - game.headShot) * 150;
  totallVal = killCoins + GameWinCoins + headShotCoins;
  GameManager::Instance().SetCoins(totallVal);
}

void GamePlayHandler::StartCounter(const engine::Ref<engine::Text>& counter, int target) {
  if (!counter) return;
  ShowOwner(counter, true);
  // Without a CounnterEffect the number is written at once, so the result is still readable.
  if (auto* effect = counter->object().GetComponent<CounnterEffect>()) effect->StartCounnterEffect(target);
  else counter->text = std::to_string(target);
}

engine::Sequence GamePlayHandler::LevelCompleteSequence() {
  // Everything revealed step by step below starts hidden, including what the scene may have left
  // visible.
  for (auto* star : {&start1, &start2, &start3, &btnHome, &btnNext, &btnRestart}) HidePanel(*star);
  for (auto* counter : {&LevelCompletHeadshotText, &LevelCompletKillText, &LevelCompletTimeText, &LevelComplettotalRewardText})
    ShowOwner(*counter, false);
  // Runs before any wait, so the reward is handed to SetCoins() early and totallVal is ready for
  // its counter.
  CalCulateCoins();
  HidePanel(LevelFail);
  HidePanel(LevelCompleteGunUnlockPanel);
  HidePanel(rateUsPanel);
  ShowPanel(LevelComplete);
  Sound().OverRideBgSound(true, false);
  Sound().PlayPopUpSound(false);
  // With the default delay of 2 seconds the stars come at 2, 4 and 6 seconds, the counters with
  // the third star, the buttons at 8 and the ad at 12.
  co_await engine::Wait(startDisplayDelay);
  ShowPanel(start1);
  co_await engine::Wait(startDisplayDelay);
  ShowPanel(start2);
  co_await engine::Wait(startDisplayDelay);
  ShowPanel(start3);
  auto& game = GameManager::Instance();
  // The unlock is recorded before the buttons appear, so it is done by the time the player can
  // press Next.
  game.SetCurrentChapterLevelUnlock();
  StartCounter(LevelCompletHeadshotText, game.headShot);
  StartCounter(LevelCompletKillText, game.enemiesDied - game.headShot);
  StartCounter(LevelCompletTimeText, Minutes);
  StartCounter(LevelComplettotalRewardText, totallVal);
  co_await engine::Wait(startDisplayDelay);
  ShowPanel(btnHome);
  ShowPanel(btnNext);
  ShowPanel(btnRestart);
  co_await engine::Wait(2 * startDisplayDelay);
  ShowInterstitial();
}

// ---- Failure --------------------------------------------------------------------------------

void GamePlayHandler::CallLevelFail() { StartSequence("LevelFail", LevelFailSequence()); }

void GamePlayHandler::BeginFailure(const engine::Ref<engine::SceneObject>& banner) {
  GamePlayControlesOff();
  Sound().OverrideHowlingBgSound(false, false, false);
  Sound().OverrideBarkingBgSound(false, false, false);
  Sound().OverrideirRaidsBgSound(false, false, false);
  Sound().OverRideBgSound(true, false);
  ShowPanel(banner);
}

// Serves both running out of time and the player's death.
engine::Sequence GamePlayHandler::LevelFailSequence() {
  BeginFailure(preTimeOverInfo);
  Sound().PlayAlertSound(true);
  co_await engine::Wait(GameFailDelay);
  Sound().OverRideBgSound(false, false);
  Sound().PlayPopUpSound(true);
  HidePanel(preTimeOverInfo);
  ShowLevelFail();
  ShowInterstitial();
}

void GamePlayHandler::CallShowBombFailPanel() { StartSequence("BombFail", BombFailSequence()); }

engine::Sequence GamePlayHandler::BombFailSequence() {
  BeginFailure(preLevelFailInfo); // no alert sound for the bomb
  co_await engine::Wait(GameFailDelay);
  Sound().OverRideBgSound(false, false);
  Sound().PlayPopUpSound(false);
  HidePanel(preLevelFailInfo);
  ShowLevelFail();
}

void GamePlayHandler::ShowLevelFail() {
  // For a death or a bomb this is where the level becomes finished; the countdown has set the flag
  // earlier itself.
  isComleted = true;
  ShowPanel(LevelFail);
  HidePanel(LevelComplete);
  OnLevelFailed.Fire();
}

// ---- Pause and leaving ----------------------------------------------------------------------

void GamePlayHandler::Pause() {
  // Holds both the countdown and the death check in OnFrame() until Resume() clears it.
  GameManager::Instance().GameStoped = true;
  ShowPanel(PausePanel);
  engine::AudioListener::SetVolume(0);
  OnLevelPause.Fire();
  ShowInterstitial();
  Sound().PlayPopUpSound(true);
}

void GamePlayHandler::Resume() {
  GameManager::Instance().GameStoped = false;
  HidePanel(PausePanel);
  engine::AudioListener::SetVolume(1);
  Sound().PlayButtonSound(true);
}

namespace {
AsynLoadingScreen* LoaderOf(const engine::Ref<engine::SceneObject>& screen) {
  if (!screen) return nullptr;
  // The screen is switched on before its loader is looked up, so callers must still handle a null
  // result when the component is absent.
  screen->SetActive(true);
  return screen->GetComponent<AsynLoadingScreen>();
}
} // namespace

void GamePlayHandler::Replay() {
  Sound().PlayButtonSound(true);
  if (auto* loader = LoaderOf(LoadingScreen)) loader->Reload();
}

void GamePlayHandler::Home() {
  Sound().PlayButtonSound(true);
  if (auto* loader = LoaderOf(LoadingScreen)) loader->LoadMainMenu();
}

void GamePlayHandler::Next() {
  Sound().PlayAlertSound(true);
  HidePanel(LevelComplete);
  HidePanel(LevelFail);
  HidePanel(PausePanel);
  auto& game = GameManager::Instance();
  // Raised before the comparison: after level 24 of 24 it is 25 and leads to the main menu, while
  // after 23 it is 24 and reloads.
  game.currentLevelNumber += 1;
  AsynLoadingScreen* loader = LoaderOf(LoadingScreen);
  if (!loader) return;
  if (game.currentLevelNumber > gameTotallLevels) loader->LoadMainMenu();
  else loader->Reload();
}

// ---- Tutorial -------------------------------------------------------------------------------

void GamePlayHandler::ShowToturialPanelStart() {
  auto& game = GameManager::Instance();
  if (!game.IsTutorialCalled()) {
    // Marked on the first showing, so later calls take the other branch. Time then stands still
    // until HideToturialPanel() sets timeScale back to 1.
    game.SetTutorialCalled();
    engine().time().timeScale = 0;
  } else {
    engine().time().timeScale = 1;
    isGameStarted = true;
  }
}

void GamePlayHandler::ShowToturialPanel() { engine().time().timeScale = 0; }
void GamePlayHandler::HideToturialPanel() { engine().time().timeScale = 1; }
