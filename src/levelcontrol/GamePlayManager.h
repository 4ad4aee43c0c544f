#pragma once
// GamePlayManager: the level controller of the checkpoint levels. It builds the level from the
// choices in GameManager (the environment, the mode container and the level inside it, the player
// at its start, the HUD), serves the consumables and pickups, the auto-fire switch, the kill
// counters, and opens the win and lose dialogs of UIManager. Everything else reaches it through
// GamePlayManager::instance.
//
// One result per level run: the first of a win or a loss to be decided stands; after it the
// countdown and the spawners stop and no second dialog or reward follows.
//
// A bomb level (mode 3) is not won at the end of its chain: the bomb comes out and the radio sends
// the player to it. The defuse bar's end defuses it and wins; the bomb's countdown or its fuse
// running out loses.

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <vector>

class AutoEnableRandomeObject;
class BombFuse;
class FPSPlayer;
class LevelStatistics;
class TimerUI;
class TimerUI_Bomb;
namespace engine {
class AudioSource;
class WeaponInventory;
} // namespace engine

class GamePlayManager : public engine::Component {
public:
  enum class Result { None, Won, Lost };

  static engine::Ref<GamePlayManager> instance; // the last one created

  // Scene wiring.
  engine::Ref<engine::SceneObject> Player;
  engine::Ref<engine::WeaponInventory> playerweapon;           // plays the drink action
  std::vector<engine::Template> Enemies;                       // by kind: 0 pistol, 1 shotgun, 2 bomber
  std::vector<engine::Ref<engine::SceneObject>> FPSController; // the player's controls, on while playing
  engine::Ref<engine::Image> healthbar, drinkbar;
  int levelNo = 0;
  engine::Ref<engine::SceneObject> timebar;
  engine::Ref<TimerUI> timeui;
  engine::Ref<engine::Text> levelnotext, coins, EnemyTotalSpawn, Enemycounter, grenade, drink, playertotalHealth,
      playertotalDrink;
  int enemydeadcount = 0;
  engine::Ref<engine::SceneObject> crosshair;
  int headshootcount = 0;
  engine::Ref<engine::SceneObject> healthinfo, drinkinfo, healthEffect;
  int healthvalue = 0, drinkvalue = 0;
  int modevalue = 0;
  engine::Ref<engine::Text> levelcompletescore, levelcompletekill, levelcompleteheadshot;
  bool isdialogOpen = false;
  engine::Ref<engine::SceneObject> LevelContainer; // child k holds the levels of mode k + 1
  engine::Ref<engine::SceneObject> ActiveMode;
  engine::Ref<LevelStatistics> LevelMg;
  std::vector<engine::Template> Environment; // by currentEnv
  std::vector<engine::Ref<engine::SceneObject>> EnvironmentPos;
  std::vector<engine::Ref<engine::SceneObject>> shootingbtn; // hidden while auto-fire is on
  engine::Ref<engine::Image> btnAutoFireImage;
  std::vector<engine::SpritePtr> autoFireSprites; // 0 on, 1 off
  int env = 0;
  bool autoShootEnabled = false;
  engine::AudioClipPtr pickdrink, pickinjection;
  int robotdestroycounter = 0;
  engine::Ref<engine::SceneObject> PlayerTransformTDM;
  std::vector<engine::Ref<engine::SceneObject>> _hideSceneObjects, _showSceneObjects;
  engine::Ref<engine::Text> RespawnText;
  // The team counters of a match.
  int TDMEnemyDeathCount = 0, TDMFriendDeathCount = 0;
  engine::Ref<engine::Text> TDMEnemyDeathText, TDMFriendDeathText;
  // The bomb of the level, in a bomb level.
  engine::Ref<engine::SceneObject> bombtoEnable; // hidden until the chain is passed
  float bombSpawnDelay = 1;                      // seconds from the bomb coming out to the radio's call
  engine::Ref<AutoEnableRandomeObject> roggerAlertPopUp;
  engine::Ref<BombFuse> bombFuse;
  engine::Ref<engine::SceneObject> _bombDefuseModel, _bombDefuseSuccessIMG;
  engine::Ref<TimerUI_Bomb> BombTimer;

  void OnCreate() override;
  void OnDestroy() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Called by other components.
  const engine::Template& GetEnemyWithID(int enemiyID) const; // an empty template for an unknown id
  void LoseLevel();
  void WinLevelPreEffect();

  // Bound to buttons, pickups and the hooks of dying enemies and the player.
  void UseHealth();
  void UseDrink();
  void AddHealth();
  void AddDrink();
  void AddGrenade();
  void UpdateGrenadeText();
  void HealthCheck();
  void AutoFiring();
  void UpdatePlayerHealth(float Impact, bool Heal);
  void AddEnemy();
  void AddEnemy_2();
  void EnemyIterator();
  void WinCalled();
  void ShowWinEffect();
  void MissionAcomplished();
  void WinLevelDialogue();
  void playerdead();
  void UpdateCoinText();
  void UpdateCoinText(int value);
  void ReactivateHealth();
  void CallRespawnScreen();
  void DecallRespawnScreen();
  void CallRespawnText();
  void TDMEnemyDeath();
  void TDMFriendDeath();
  // The chain of a bomb level is passed: the bomb comes out, the radio calls for the defuse.
  void ShowBomb();
  void BombDefuse();
  void BombDefuseSuccessful();

  // Level set-up, before the first frame.
  void SetLevels();
  void StartLevel();

  // The level run's result, once decided; the countdown and the spawners stop on it.
  Result result() const { return result_; }
  bool levelOver() const { return result_ != Result::None; }

private:
  Result result_ = Result::None;
  bool winPaid_ = false;

  // Decides the run's result; false when one was decided before.
  bool Decide(Result result);
  FPSPlayer* player() const;
  void SetControlsActive(bool on);
  void ShowFireButtons(bool show);
  void ShowHealth();
  void ResetLevelRun();
  void PlayPickup(const engine::AudioClipPtr& clip);
  void PlaceAt(const engine::Transform& at);
};
