#pragma once
// GameManager: the one game-wide state object. It carries the menu's choices into the gameplay
// scene, holds the counters of the running level, and wraps the persisted keys with the rules of
// the economy, the unlock records, the settings and the one-time flags.

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class GamePlayHandler; // the mission flow controller (levelflow)

class GameManager {
public:
  // The single instance, created with the initial values on first access.
  static GameManager& Instance();

  // The scene's mission flow controller (cached; searched for again once it is gone), or nullptr.
  // A template only so the search compiles where GamePlayHandler is complete, keeping state free
  // of a link dependency on levelflow.
  template <typename Handler = GamePlayHandler> Handler* gamePlayHandler();

  // Cache behind gamePlayHandler(); the controller stores itself here when created.
  engine::Ref<GamePlayHandler> _gamePlayHandler;
  std::string WeaponsPrefsName = "Gun"; // prefix of the gun ownership keys
  int currentMode = 1;                  // chosen mode, also the episode number
  bool TDMMode = false;                 // team deathmatch chosen or running
  int currentLevelNumber = 1;           // chosen level inside the mode, from 1
  int currentEnv = 1;                   // chosen environment of the level controller
  bool quickPlay = false;               // quick play chose the level: the checkpoint game runs it
  int totalEnemies = 0;                 // enemies to kill in the running level
  int enemiesDied = 0;                  // enemies killed in the running level
  int headShot = 0;                     // head-shot kills in the running level
  bool IsPlayerDie = false;             // the player died: the level fails
  bool GameStoped = false;              // paused or over: timers and enemy fire stop
  bool autoFire = false;                // touch input auto-fire mirror
  int selectedWeapon = 1;               // weapon carried into the next level

  // Economy: Set adds, Deduct subtracts (no clamping), both flush; Get reads.
  void SetCoins(int coins);
  void DeductCoins(int coins);
  int GetCoins() const;
  void SetCash(int Cash);
  void DeductCash(int Cash);
  int GetCash() const;
  void SetPower(int power);
  void DeductPower(int power);
  int GetPower() const;
  void SetCoinsOnStart(int amount); // pays `amount` coins once per install
  void SetPowerOnStart(int power);  // grants `power` once per install
  void SetGrenades(int grenadeAmount);
  void SetGrenadesOnce(int grenadeAmount); // overwrites
  void DeductGrenades(int grenadeAmount);
  int GetGrenades() const; // 5 while absent
  void SetDrink(int drinkAmount);
  void DeductDrink(int drinkAmount);
  int GetDrink() const;
  void SetInjection(int injectionAmount);
  void DeductInjection(int injectionAmount);
  int GetInjection() const;
  void SetMediKit(int MediKitAmount);
  void DeductMediKit(int MediKitAmount);
  int GetMediKit() const;

  // Episodes (the episode number is the mode number).
  int GetChaptersUnlock();                  // open episodes; writes 1 while it holds no integer
  void SetChapterUnlock(int chapterNumber); // overwrites, flushes
  void SetChapterUnlock();                  // one more when the current episode is the last open
  void SetChapterUnlockLevelBase();         // one more after level 10
  // Levels per episode.
  int GetCurrentChapterLevelUnlock();  // highest open level of currentMode; writes 1 while unreadable
  void SetCurrentChapterLevelUnlock(); // opens the next level when the highest open one is done
  int GetLevelUnlockForSelectedChapter(int chapterNumber) const; // 1 while absent, writes nothing
  void SetLevelNumberUnlockForCurrentChapter(int number);
  void SetLevelNumberUnlockForSelectedChapter(int chapterNumber, int levlelNumber);
  // Guns, loadout items and characters; item 0 of each is owned by every player (written on the
  // first query while its key holds no integer).
  int GetGunUnlock(std::string_view index);
  void SetGunUnlock(std::string_view index); // flushes
  bool IsWeaponBought(int currentItem);
  void SetWeaponBought(int currentItem); // flushes
  bool IsCharactorBought(int currentItem);
  void SetCharactorBought(int currentItem); // flushes

  // Settings (no flush).
  void SetSensitivity(float SensitivityValue);
  float GetSensitivity() const; // 4.5 while absent
  void SetInvertControle(int InvValue);
  bool IsInvertControle() const;
  void SetMusicOnOff(int value);
  bool IsMusicOn() const; // on while absent
  void SetSoundOnOff(int value);
  bool IsSoundOn() const; // on while absent
  void SetSoundVolume(float value);
  float GetSoundVolume() const; // 1 while absent
  void SetMusicVolume(float value);
  float GetMusicVolume() const; // 0.5 while absent
  void SetAutoFire(int value);
  int GetAutoFire() const; // the stored integer itself, 1 while absent
  void SetRainOnOff(int value);
  bool IsRainOn() const; // on while absent

  // One-time flags and identity (the setters flush).
  bool IsTutorialCalled() const;
  void SetTutorialCalled();
  bool IsRateUsCalled() const;
  void SetRateUsCalled();
  bool IsStartUpPanelCalled() const;
  void SetStartUpPanelCalled();
  std::string GetPlayerName() const;
  void SetPlayerName(std::string_view playerName);

  // True unless the reachability hook reports the network unreachable.
  bool IsInternetAvailable() const;
  // The device services install how reachability is decided; none means reachable.
  void SetNetworkReachability(std::function<bool()> isReachable);
  // Erases every preference and flushes: first-run state again.
  void DeleteAllPrefs();

private:
  static std::unique_ptr<GameManager> instance;

  std::function<bool()> isReachable_;
};

template <typename Handler> Handler* GameManager::gamePlayHandler() {
  // An empty cache, or one whose controller went with its scene: search the running scenes.
  if (!_gamePlayHandler)
    if (engine::Engine* running = engine::Engine::current()) _gamePlayHandler = running->FindObjectOfType<Handler>();
  return _gamePlayHandler.Get();
}
