#pragma once
// playerPreferenceManagerScript: a scene component keeping a second, independent set of player
// totals. The key names are fields so a scene may rename them; nothing here flushes, and every
// read falls back to 0.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <string_view>

class playerPreferenceManagerScript : public engine::Component {
public:
  // The first one created; empty once it is destroyed or the engine ends.
  static engine::Ref<playerPreferenceManagerScript> instance;

  // Key names.
  std::string totalGoldsKey = "totalGolds";
  std::string bombKey = "bomb";
  std::string totalHealthKey = "totalHealth";
  std::string drinkKey = "drink";
  std::string totalCoinsKey = "totalCoins";
  std::string totalScoreKey = "totalScore";
  std::string modeSelectionKey = "ModeSelection";
  std::string totalPlatinumKey = "totalPlatinum";
  std::string totalLevelKey = "totalLevel";
  std::string totalDeathsKey = "totalDeaths";
  std::string slideValueKey = "slidevalue";
  std::string timesPlayedKey = "timesPlayedString";
  std::string pistolSelectIndexKey = "pistolSelectIndex";
  std::string heavySelectIndexKey = "heavySelectIndex";
  std::string exHeavySelectIndexKey = "exHeavySelectIndex";
  std::string handGunPurchaseKey = "handGunPurchase";
  std::string assult1GunPurchaseKey = "assult1GunPurchase";
  std::string assult2GunPurchaseKey = "assult2GunPurchase";
  std::string assult3GunPurchaseKey = "assult3GunPurchase";
  std::string inputTypeKey = "InputType";
  std::string touchSensitivityKey = "TouchSensitivity";
  std::string gyroSensitivityKey = "GyroSensitivity";
  std::string musicSensitivityKey = "MusicSensitivity";
  std::string soundSensitivityKey = "SoundSensitivity";

  // Registers the instance, then makes the one-time grant while "totalGolds" reads 0.
  void OnCreate() override;
  // Clears the instance when it is this one.
  void OnDestroy() override;

  // Totals: Set adds, Get reads.
  void SetTotalGolds(int a);
  int GetTotalGolds() const;
  void SetTotalBomb(int a);
  int GetTotalBomb() const;
  void SettotalHealth(int a);
  int GettotalHealth() const;
  void SetTotalDrink(int a);
  int GetTotalDrink() const;
  void SetTotalCoins(int a); // also adds to the score
  int GetTotalCoins() const;
  void SetTotalScore(int a);
  int GetTotalScore() const;
  void SetModeSelection(int a); // stores, and adds to the score
  int GetModeSelection() const;
  void SetTotalPlatinum(int a);
  int GetTotalPlatinum() const;
  void SetTotalLevels(int a);
  int GetTotalLevels() const;
  void SetTotalDeaths(int a);
  int GetTotalDeaths() const;
  void SetSlideValue(float a);
  float GetSlideValue() const;
  void SetTimesPlayed(); // one more
  int GetTimesPLayed() const;

  // Choices: set stores, get reads.
  void SetpistolSelectIndex(int a);
  int GetpistolSelectIndex() const;
  void SetheavySelectIndex(int a);
  int GetheavySelectIndex() const;
  void SetexHeavySelectIndex(int a);
  int GetexHeavySelectIndex() const;
  void setHandGunPurchase(int input);
  int getHandGunPurchase() const;
  void setAssult1GunPurchase(int input);
  int getAssult1GunPurchase() const;
  void setAssult2GunPurchase(int input);
  int getAssult2GunPurchase() const;
  void setAssult3GunPurchase(int input);
  int getAssult3GunPurchase() const;
  void setInput(int input);
  int getInput() const;
  void setTouchSensitivity(float input);
  float getTouchSensitivity() const;
  void setGyroSensitivity(int input);
  int getGyroSensitivity() const;
  void setMusicSensitivity(float input);
  float getMusicSensitivity() const;
  void setSoundSensitivity(float input);
  float getSoundSensitivity() const;
};
