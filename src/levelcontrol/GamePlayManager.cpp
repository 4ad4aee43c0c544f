/*
 * Runs a level from set-up to result and keeps the on-screen numbers in step with the counters
 * GameManager holds. Creation publishes the instance and spawns the environment; the first frame
 * clears the run's fields, places the player and switches the level on. Kills, the defused bomb
 * and the player's death all go through Decide, which keeps the first result. Delayed steps then
 * lead a win or a loss to its dialog, and both dialogs check that result again before they open.
 */
#include "levelcontrol/GamePlayManager.h"

#include "behaviours/ExtentionMethodHelper.h"
#include "levelcontrol/LevelStatistics.h"
#include "levelcontrol/TimerUI.h"
#include "levelcontrol/UIManager.h"
#include "levelflow/AutoEnableRandomeObject.h"
#include "levelflow/CalculateTime.h"
#include "modes/BombFuse.h"
#include "modes/TimerUI_Bomb.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singletons.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/store/StoreSystem.h"
#include "player/FPSPlayer.h"
#include "services/AdsManager.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"

#include <algorithm>

using ExtentionMethodHelper::HidePanel;
using ExtentionMethodHelper::ShowPanel;

engine::Ref<GamePlayManager> GamePlayManager::instance;

namespace {
constexpr float kFullHealth = 100; // the hit points an injection restores and a drink tops up to
constexpr float kDrinkHealth = 20;
constexpr int kWinCoins = 200;
constexpr float kDefuseModelHeight = 2; // metres over the player
constexpr float kDefuseShowSeconds = 5, kDefusedBannerSeconds = 2;

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}

void SetFill(const engine::Ref<engine::Image>& bar, float fill) {
  if (bar) bar->fillAmount = std::clamp(fill, 0.f, 1.f);
}

void ShowAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool show) {
  for (const auto& o : objects) (show ? ShowPanel : HidePanel)(o);
}

// Takes a pointer to a UIManager member, so callers can name a dialog without testing for the
// manager; without one the result is an empty reference.
engine::Ref<engine::SceneObject> DialogOf(engine::Ref<engine::SceneObject> UIManager::*dialog) {
  return UIManager::instance ? (*UIManager::instance).*dialog : engine::Ref<engine::SceneObject>();
}

GameManager& Game() { return GameManager::Instance(); }
} // namespace

void GamePlayManager::OnCreate() {
  instance = this;
  engine::Singletons::Register([] { instance.Reset(); });
  // A win or a loss leaves the listener volume at 0, so the next level has to raise it again.
  engine::AudioListener::SetVolume(1);
  env = Game().currentEnv;
  // The index must fit both lists, and the template must be set; otherwise the level runs on
  // without an environment.
  if (env < 0 || env >= static_cast<int>(Environment.size()) || env >= static_cast<int>(EnvironmentPos.size()) ||
      !Environment[static_cast<size_t>(env)]) {
    engine::log::Error("level controller: no environment {} in the scene", env);
    return;
  }
  // An entry that exists but is unset puts the environment at the origin, unrotated.
  const engine::Ref<engine::SceneObject>& at = EnvironmentPos[static_cast<size_t>(env)];
  engine().Spawn(Environment[static_cast<size_t>(env)], at ? at->transform.position() : glm::vec3(0),
                 at ? at->transform.rotation() : glm::quat(1, 0, 0, 0));
}

void GamePlayManager::OnDestroy() {
  // Another controller may have taken over the reference by now; clearing it then would leave that
  // one unreachable.
  if (instance == this) instance.Reset();
}

void GamePlayManager::OnFirstFrame() {
  ResetLevelRun();
  SetText(playertotalHealth, std::to_string(Game().GetInjection()));
  const bool autoShot = engine::Prefs().ReadInt(PrefKeys::kAutoShot, 0) == 1;
  ShowFireButtons(!autoShot);
  autoShootEnabled = autoShot;
  SetLevels();
  if (AdsManager* ads = AdsManager::instance.Get()) ads->HideBanner();
}

// Whatever counts the player dead (his death, the bomb's countdown at zero) loses the level.
void GamePlayManager::OnFrame() {
  if (Game().IsPlayerDie && !levelOver()) playerdead();
}

// The level-run fields start afresh with every level, as the mission flow starts them.
void GamePlayManager::ResetLevelRun() {
  GameManager& game = Game();
  game.enemiesDied = 0;
  game.headShot = 0;
  // A death left over from the last run would make OnFrame lose this level too.
  game.IsPlayerDie = false;
  // The spawners hold while this is set, so a leftover value would keep enemies from appearing.
  game.GameStoped = false;
}

// ---- Level set-up ---------------------------------------------------------------------------

void GamePlayManager::SetLevels() {
  const GameManager& game = Game();
  modevalue = game.currentMode;
  // Child indexes start at 0 and modes at 1, so mode 3 looks for child 2 and the message adds the
  // 1 back.
  const auto modeContainer = [this](int child) {
    if (LevelContainer && child < LevelContainer->transform.childCount())
      ActiveMode = &LevelContainer->transform.GetChild(child)->object();
    else
      engine::log::Error("level controller: no container for mode {}", child + 1);
  };
  switch (modevalue) {
  case 1:
  case 2:
  case 3:
    levelNo = game.currentLevelNumber;
    modeContainer(modevalue - 1);
    if (modevalue == 3) {
      if (timeui) timeui->SetEnabled(true);
      ShowPanel(timebar);
    }
    break;
  // This mode has no numbered level: the player and the scene objects are set here, and StartLevel
  // then only turns the controls on.
  case 4:
    if (PlayerTransformTDM) PlaceAt(PlayerTransformTDM->transform);
    ShowAll(_hideSceneObjects, false);
    ShowAll(_showSceneObjects, true);
    break;
  default:
    break;
  }
  StartLevel();
  engine::log::Info("modevalue {}Level No{}", modevalue, game.currentLevelNumber);
}

void GamePlayManager::StartLevel() {
  if (modevalue != 4 && ActiveMode) {
    SetText(levelnotext, "LEVEL: " + std::to_string(Game().currentLevelNumber));
    ActiveMode->SetActive(true);
    // With the container off, switching the level on below does not yet make it active in the
    // hierarchy. That happens when the container comes back, after StartCheckpoint has run and the
    // player stands at his start.
    if (LevelContainer) LevelContainer->SetActive(false);
    // Children are addressed by level number: child 0 is not a level.
    engine::SceneObject* level = levelNo >= 1 && levelNo < ActiveMode->transform.childCount()
                                     ? &ActiveMode->transform.GetChild(levelNo)->object()
                                     : nullptr;
    LevelMg = level ? level->GetComponent<LevelStatistics>() : nullptr;
    if (LevelMg) {
      level->SetActive(true);
      LevelMg->StartCheckpoint();
      if (LevelMg->StartingPlayerPosition) PlaceAt(LevelMg->StartingPlayerPosition->transform);
    } else {
      engine::log::Error("level controller: mode {} has no level {}", modevalue, levelNo);
    }
    if (LevelContainer) LevelContainer->SetActive(true);
    SetText(grenade, std::to_string(Game().GetGrenades()));
    SetText(coins, std::to_string(Game().GetCoins()));
    // Every enemy of the level counts for its kills, the bomb level's last one too.
    if (LevelMg) SetText(EnemyTotalSpawn, std::to_string(LevelMg->NumberOfenemies));
  }
  // Runs for every mode, even when no level was found.
  SetControlsActive(true);
}

void GamePlayManager::PlaceAt(const engine::Transform& at) {
  if (Player) Player->transform.SetPositionAndRotation(at.position(), at.rotation());
}

// Returns a reference, so an unknown id gets a static empty template that outlives the call. A
// found one refers into Enemies and holds only while that list is unchanged.
const engine::Template& GamePlayManager::GetEnemyWithID(int enemiyID) const {
  static const engine::Template none;
  if (enemiyID < 0 || enemiyID >= static_cast<int>(Enemies.size())) {
    engine::log::Error("level controller: no enemy kind {}", enemiyID);
    return none;
  }
  return Enemies[static_cast<size_t>(enemiyID)];
}

// ---- Consumables and pickups ----------------------------------------------------------------

FPSPlayer* GamePlayManager::player() const { return Player ? Player->GetComponent<FPSPlayer>() : nullptr; }

// The bar follows the player's hit points against his full health.
void GamePlayManager::ShowHealth() {
  // Hit points of 60 out of 100 fill the bar to 0.6; the test on the maximum keeps the division
  // away from zero.
  if (const FPSPlayer* p = player(); p && p->maximumHitPoints > 0)
    SetFill(healthbar, p->hitPoints / p->maximumHitPoints);
}

void GamePlayManager::UseHealth() {
  healthvalue = Game().GetInjection();
  if (healthvalue == 0) {
    ShowPanel(healthinfo);
    return;
  }
  // The hit points are restored at once and only the effect lags: it shows after 1 second and goes
  // at 2.5, so it is visible for 1.5 seconds.
  Schedule("ShowHealthEffect", 1.f, [this] { ShowPanel(healthEffect); });
  Game().DeductInjection(1);
  SetText(playertotalHealth, std::to_string(Game().GetInjection()));
  if (FPSPlayer* p = player()) p->hitPoints = kFullHealth;
  ShowHealth();
  Schedule("HideHealthEffect", 2.5f, [this] { HidePanel(healthEffect); });
}

void GamePlayManager::UseDrink() {
  drinkvalue = Game().GetDrink();
  if (drinkvalue == 0) {
    ShowPanel(drinkinfo);
    return;
  }
  // One drink a use: the inventory's drink action takes it; without an inventory, this does.
  if (playerweapon) {
    playerweapon->PlayDrinkAnimation();
    // The count read before the call is compared with the one after it, so this relies on the
    // drink action taking its drink before it returns.
    if (Game().GetDrink() == drinkvalue) return; // busy with another action: nothing drunk
  } else {
    Game().DeductDrink(1);
  }
  SetText(playertotalDrink, std::to_string(Game().GetDrink()));
  // From 50 hit points a drink leads to 70, from 90 only to 100.
  if (FPSPlayer* p = player()) p->hitPoints = std::min(p->hitPoints + kDrinkHealth, kFullHealth);
  SetFill(drinkbar, 1);
  ShowHealth();
}

void GamePlayManager::PlayPickup(const engine::AudioClipPtr& clip) {
  if (auto* source = object().GetComponent<engine::AudioSource>(); source && clip) source->PlayOneShot(clip);
}

void GamePlayManager::AddHealth() {
  PlayPickup(pickinjection);
  Game().SetInjection(1);
  SetText(playertotalHealth, std::to_string(Game().GetInjection()));
}

void GamePlayManager::AddDrink() {
  PlayPickup(pickdrink);
  Game().SetDrink(1);
  SetText(drink, std::to_string(Game().GetDrink()));
}

void GamePlayManager::AddGrenade() {
  Game().SetGrenades(1);
  UpdateGrenadeText();
}

void GamePlayManager::UpdateGrenadeText() { SetText(grenade, std::to_string(Game().GetGrenades())); }

void GamePlayManager::HealthCheck() {
  UpdateGrenadeText();
  SetText(playertotalHealth, std::to_string(Game().GetInjection()));
}

// Moves the bar alone and leaves the hit points as they are, so the next ShowHealth overrides it.
// Impact is in hundredths of the bar: 25 takes 0.25 off, and a bar at 0.2 stops at 0. With Heal
// set nothing changes.
void GamePlayManager::UpdatePlayerHealth(float Impact, bool Heal) {
  if (!Heal && healthbar) SetFill(healthbar, healthbar->fillAmount - Impact / 100.f);
}

void GamePlayManager::CallRespawnText() {
  ShowPanel(RespawnText ? engine::Ref<engine::SceneObject>(&RespawnText->object()) : nullptr);
  Schedule("HideRespawnText", 1.5f, [this] { DecallRespawnScreen(); });
}

// Refills the bar and the hit points together, so that the two agree after a respawn.
void GamePlayManager::ReactivateHealth() {
  CallRespawnText();
  SetFill(healthbar, 1);
  if (FPSPlayer* p = player()) p->hitPoints = kFullHealth;
}

void GamePlayManager::CallRespawnScreen() {
  if (RespawnText) ShowPanel(&RespawnText->object());
}

void GamePlayManager::DecallRespawnScreen() {
  if (RespawnText) HidePanel(&RespawnText->object());
}

// ---- Auto fire ------------------------------------------------------------------------------

void GamePlayManager::ShowFireButtons(bool show) {
  ShowAll(shootingbtn, show);
  // Sprite 1 goes with visible fire buttons, which means auto fire is off; sprite 0 goes with auto
  // fire on. A list too short for the index leaves the image as it is.
  const size_t sprite = show ? 1 : 0;
  if (btnAutoFireImage && sprite < autoFireSprites.size()) btnAutoFireImage->sprite = autoFireSprites[sprite];
}

void GamePlayManager::AutoFiring() {
  // The buttons are the opposite of auto fire, so the old setting is also the new visibility: if
  // it was on, 0 is stored and the buttons come back.
  const bool wasOn = engine::Prefs().ReadInt(PrefKeys::kAutoShot, 0) != 0;
  engine::Prefs().WriteInt(PrefKeys::kAutoShot, wasOn ? 0 : 1);
  ShowFireButtons(wasOn);
  autoShootEnabled = !wasOn;
}

// ---- Coins and kills ------------------------------------------------------------------------

void GamePlayManager::UpdateCoinText() { UpdateCoinText(50); }

void GamePlayManager::UpdateCoinText(int value) {
  Game().SetCoins(value);
  SetText(coins, std::to_string(Game().GetCoins()));
}

void GamePlayManager::AddEnemy() {
  AddEnemy_2();
  // Tests for the exact number, so with 8 enemies the eighth kill wins and a ninth does not ask
  // again.
  if (LevelMg && enemydeadcount == LevelMg->NumberOfenemies) WinCalled();
}

// Counts and shows a kill without testing for the win; AddEnemy adds that test.
void GamePlayManager::AddEnemy_2() {
  enemydeadcount += 1;
  SetText(Enemycounter, " " + std::to_string(enemydeadcount));
}

// Keeps a count of its own that never leads to a win, though it writes to the same label as
// AddEnemy_2.
void GamePlayManager::EnemyIterator() {
  robotdestroycounter += 1;
  SetText(Enemycounter, std::to_string(robotdestroycounter));
  if (LevelMg) SetText(EnemyTotalSpawn, std::to_string(LevelMg->NumberOfenemies));
}

void GamePlayManager::TDMEnemyDeath() {
  TDMEnemyDeathCount += 1;
  SetText(TDMEnemyDeathText, std::to_string(TDMEnemyDeathCount));
}

void GamePlayManager::TDMFriendDeath() {
  TDMFriendDeathCount += 1;
  SetText(TDMFriendDeathText, std::to_string(TDMFriendDeathCount));
}

// ---- Results --------------------------------------------------------------------------------

bool GamePlayManager::Decide(Result result) {
  if (result_ == Result::None) result_ = result;
  return result_ == result;
}

void GamePlayManager::SetControlsActive(bool on) { ShowAll(FPSController, on); }

// The steps add up to 6.5 seconds from the last kill to the dialog: 1 to the banner, 1.5 while it
// shows and 4 more after it is hidden.
void GamePlayManager::WinCalled() {
  if (!Decide(Result::Won)) return;
  if (CalculateTime::instance) CalculateTime::instance->starttime = false;
  Schedule("ShowWinEffect", 1.f, [this] { ShowWinEffect(); });
}

void GamePlayManager::ShowWinEffect() {
  if (!Decide(Result::Won)) return;
  engine::AudioListener::SetVolume(0);
  HidePanel(crosshair);
  ShowPanel(DialogOf(&UIManager::_winnerwinner));
  Schedule("MissionAcomplished", 1.5f, [this] { MissionAcomplished(); });
}

void GamePlayManager::MissionAcomplished() {
  HidePanel(DialogOf(&UIManager::_winnerwinner));
  Schedule("WinLevelDialogue", 4.f, [this] { WinLevelDialogue(); });
}

// A shorter way to the same dialog: the controls go off at once and the dialog follows after 3
// seconds.
void GamePlayManager::WinLevelPreEffect() {
  if (!Decide(Result::Won)) return;
  SetControlsActive(false);
  ShowPanel(DialogOf(&UIManager::WinPreDialouge));
  Schedule("WinLevelDialogue", 3.f, [this] { WinLevelDialogue(); });
}

void GamePlayManager::WinLevelDialogue() {
  // Several paths schedule this step under one name. A call still waiting is dropped, and winPaid_
  // makes sure the coins and the level unlock are given once.
  CancelScheduled("WinLevelDialogue");
  if (!Decide(Result::Won) || winPaid_) return;
  winPaid_ = true;
  GameManager& game = Game();
  // Paid before the score label is written, so the label shows the sum with the reward in it.
  game.SetCoins(kWinCoins);
  headshootcount = game.headShot; // the run's head-shot kills
  SetText(levelcompletescore, std::to_string(game.GetCoins()));
  SetText(levelcompletekill, std::to_string(enemydeadcount));
  SetText(levelcompleteheadshot, std::to_string(headshootcount));
  HidePanel(DialogOf(&UIManager::WinPreDialouge));
  HidePanel(_bombDefuseSuccessIMG);
  ShowPanel(DialogOf(&UIManager::WinDialouge));
  isdialogOpen = true;
  game.SetCurrentChapterLevelUnlock();
}

void GamePlayManager::playerdead() {
  if (levelOver()) return;
  // The loss is fixed now, not when the dialog opens: a last kill within the next 1.5 seconds can
  // no longer win, and the spawners stop.
  Decide(Result::Lost);
  Schedule("LoseLevel", 1.5f, [this] { LoseLevel(); });
}

void GamePlayManager::LoseLevel() {
  if (!Decide(Result::Lost)) return;
  engine::AudioListener::SetVolume(0);
  // Time freezes only when the dialog opens, and the spawners read this same scale as a reason to
  // hold.
  engine().time().timeScale = 0;
  SetControlsActive(false);
  HidePanel(crosshair);
  ShowPanel(DialogOf(&UIManager::LoseDialouge));
  isdialogOpen = true;
}

// ---- The bomb -------------------------------------------------------------------------------

void GamePlayManager::ShowBomb() {
  if (levelOver() || !bombtoEnable) return;
  ShowPanel(bombtoEnable);
  ShowPanel(DialogOf(&UIManager::Bombdefusealertsound));
  Schedule("GoandDiffuseBomb", bombSpawnDelay, [this] {
    // The level may have been decided during the delay, so the result is tested a second time.
    if (roggerAlertPopUp && !levelOver()) roggerAlertPopUp->GoandDiffuseBomb();
  });
}

void GamePlayManager::BombDefuse() {
  // Does nothing once the level is lost. Otherwise the win is fixed before the show starts, and
  // OnFrame then ignores a death that comes during it.
  if (!Decide(Result::Won)) return;
  // Defused: the bomb's clocks stop now, so the show that follows cannot lose the level.
  if (BombTimer) BombTimer->SetEnabled(false);
  if (bombFuse) bombFuse->DefuseCompleted();
  if (_bombDefuseModel && Player) {
    _bombDefuseModel->transform.SetPositionAndRotation(
        Player->transform.position() + glm::vec3(0, kDefuseModelHeight, 0), Player->transform.rotation());
    ShowPanel(_bombDefuseModel);
  }
  SetControlsActive(false);
  HidePanel(DialogOf(&UIManager::Bombdefusealertsound));
  // The show takes 5 seconds and the banner 2 more, so the win dialog opens 7 seconds after the
  // defusal.
  Schedule("BombDefuseSuccessful", kDefuseShowSeconds, [this] { BombDefuseSuccessful(); });
}

void GamePlayManager::BombDefuseSuccessful() {
  if (BombTimer) BombTimer->SetEnabled(false);
  ShowPanel(_bombDefuseSuccessIMG);
  // Uses the same step as the other wins, which hides the banner again when the dialog opens.
  Schedule("WinLevelDialogue", kDefusedBannerSeconds, [this] { WinLevelDialogue(); });
  if (CalculateTime::instance) CalculateTime::instance->starttime = false;
}
