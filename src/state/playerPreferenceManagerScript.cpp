/*
 * Keeps a player's totals and choices in the engine's preference store and holds none of the
 * values itself: every getter reads the store and every setter writes to it. The setters come in
 * two kinds that their names do not tell apart: some add their argument to the stored value,
 * others replace it. Keys come from the component's string fields, so components with equal key
 * names work on the same values. OnCreate registers the first component as the shared instance and
 * fills the starting amounts; OnDestroy clears that reference again.
 */
#include "state/playerPreferenceManagerScript.h"

#include "platform/core/Singletons.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreSystem.h"
#include "state/WrappingMath.h"

namespace {

engine::PreferenceStore& Store() { return engine::Prefs(); }

// An absent key and a stored 0 both read as 0, so callers cannot tell them apart.
int Read(std::string_view key) { return Store().ReadInt(key, 0); }
float ReadFloat(std::string_view key) { return Store().ReadFloat(key, 0.f); }
// Reads, adds and writes back, so a negative amount subtracts. Nothing stops at a limit:
// 2147483647 plus 1 is stored as -2147483648.
void Add(std::string_view key, int a) { Store().WriteInt(key, state::WrappingAdd(Read(key), a)); }

} // namespace

engine::Ref<playerPreferenceManagerScript> playerPreferenceManagerScript::instance;

void playerPreferenceManagerScript::OnCreate() {
  // A component created while another holds the instance leaves it alone, but still goes through
  // the gold check below.
  if (!instance) {
    // The callback registered next uses the static and captures no component, so it does not
    // depend on this object still existing.
    instance = this;
    // The reset registry empties itself each time it runs, so each registration adds its own.
    engine::Singletons::Register([] { instance.Reset(); });
  }
  // The gold written here is what makes this check false at the next creation. The first four
  // calls add, so an absent bomb count becomes 2, while the sensitivity is replaced by 3.5.
  if (GetTotalGolds() == 0) {
    SetTotalGolds(20000);
    SetTotalBomb(2);
    SettotalHealth(2);
    SetTotalDrink(2);
    setTouchSensitivity(3.5f);
  }
}

void playerPreferenceManagerScript::OnDestroy() {
  // The comparison keeps a later component from clearing the first one's registration. No other
  // live component takes over; the next OnCreate does.
  if (instance == this) instance.Reset();
}

// The argument is a change, not a balance: spending 500 is a call with -500, and no check keeps
// the total above 0.
void playerPreferenceManagerScript::SetTotalGolds(int a) { Add(totalGoldsKey, a); }
int playerPreferenceManagerScript::GetTotalGolds() const { return Read(totalGoldsKey); }
void playerPreferenceManagerScript::SetTotalBomb(int a) { Add(bombKey, a); }
int playerPreferenceManagerScript::GetTotalBomb() const { return Read(bombKey); }
void playerPreferenceManagerScript::SettotalHealth(int a) { Add(totalHealthKey, a); }
int playerPreferenceManagerScript::GettotalHealth() const { return Read(totalHealthKey); }
void playerPreferenceManagerScript::SetTotalDrink(int a) { Add(drinkKey, a); }
int playerPreferenceManagerScript::GetTotalDrink() const { return Read(drinkKey); }

// Coins and score move by the same amount, so taking coins away with a negative argument lowers
// the score too.
void playerPreferenceManagerScript::SetTotalCoins(int a) {
  Add(totalCoinsKey, a);
  SetTotalScore(a);
}
int playerPreferenceManagerScript::GetTotalCoins() const { return Read(totalCoinsKey); }
void playerPreferenceManagerScript::SetTotalScore(int a) { Add(totalScoreKey, a); }
int playerPreferenceManagerScript::GetTotalScore() const { return Read(totalScoreKey); }

void playerPreferenceManagerScript::SetModeSelection(int a) {
  Store().WriteInt(modeSelectionKey, a);
  SetTotalScore(a);
}
int playerPreferenceManagerScript::GetModeSelection() const { return Read(modeSelectionKey); }
void playerPreferenceManagerScript::SetTotalPlatinum(int a) { Add(totalPlatinumKey, a); }
int playerPreferenceManagerScript::GetTotalPlatinum() const { return Read(totalPlatinumKey); }
void playerPreferenceManagerScript::SetTotalLevels(int a) { Add(totalLevelKey, a); }
int playerPreferenceManagerScript::GetTotalLevels() const { return Read(totalLevelKey); }
void playerPreferenceManagerScript::SetTotalDeaths(int a) { Add(totalDeathsKey, a); }
int playerPreferenceManagerScript::GetTotalDeaths() const { return Read(totalDeathsKey); }
// Add handles integers only, so this sums in floating point itself: 0.25 and then 0.5 leave 0.75.
void playerPreferenceManagerScript::SetSlideValue(float a) {
  Store().WriteFloat(slideValueKey, ReadFloat(slideValueKey) + a);
}
float playerPreferenceManagerScript::GetSlideValue() const { return ReadFloat(slideValueKey); }
void playerPreferenceManagerScript::SetTimesPlayed() { Add(timesPlayedKey, 1); }
int playerPreferenceManagerScript::GetTimesPLayed() const { return Read(timesPlayedKey); }

// From here on setters replace the stored value, with no range check, so repeating a call changes
// nothing further.
void playerPreferenceManagerScript::SetpistolSelectIndex(int a) { Store().WriteInt(pistolSelectIndexKey, a); }
int playerPreferenceManagerScript::GetpistolSelectIndex() const { return Read(pistolSelectIndexKey); }
void playerPreferenceManagerScript::SetheavySelectIndex(int a) { Store().WriteInt(heavySelectIndexKey, a); }
int playerPreferenceManagerScript::GetheavySelectIndex() const { return Read(heavySelectIndexKey); }
void playerPreferenceManagerScript::SetexHeavySelectIndex(int a) { Store().WriteInt(exHeavySelectIndexKey, a); }
int playerPreferenceManagerScript::GetexHeavySelectIndex() const { return Read(exHeavySelectIndexKey); }
void playerPreferenceManagerScript::setHandGunPurchase(int input) { Store().WriteInt(handGunPurchaseKey, input); }
int playerPreferenceManagerScript::getHandGunPurchase() const { return Read(handGunPurchaseKey); }
void playerPreferenceManagerScript::setAssult1GunPurchase(int input) { Store().WriteInt(assult1GunPurchaseKey, input); }
int playerPreferenceManagerScript::getAssult1GunPurchase() const { return Read(assult1GunPurchaseKey); }
void playerPreferenceManagerScript::setAssult2GunPurchase(int input) { Store().WriteInt(assult2GunPurchaseKey, input); }
int playerPreferenceManagerScript::getAssult2GunPurchase() const { return Read(assult2GunPurchaseKey); }
void playerPreferenceManagerScript::setAssult3GunPurchase(int input) { Store().WriteInt(assult3GunPurchaseKey, input); }
int playerPreferenceManagerScript::getAssult3GunPurchase() const { return Read(assult3GunPurchaseKey); }
void playerPreferenceManagerScript::setInput(int input) { Store().WriteInt(inputTypeKey, input); }
int playerPreferenceManagerScript::getInput() const { return Read(inputTypeKey); }
void playerPreferenceManagerScript::setTouchSensitivity(float input) { Store().WriteFloat(touchSensitivityKey, input); }
float playerPreferenceManagerScript::getTouchSensitivity() const { return ReadFloat(touchSensitivityKey); }
// Takes an int, unlike the other sensitivities, so a fractional argument loses its fraction before
// it is stored.
void playerPreferenceManagerScript::setGyroSensitivity(int input) { Store().WriteInt(gyroSensitivityKey, input); }
int playerPreferenceManagerScript::getGyroSensitivity() const { return Read(gyroSensitivityKey); }
void playerPreferenceManagerScript::setMusicSensitivity(float input) { Store().WriteFloat(musicSensitivityKey, input); }
float playerPreferenceManagerScript::getMusicSensitivity() const { return ReadFloat(musicSensitivityKey); }
void playerPreferenceManagerScript::setSoundSensitivity(float input) { Store().WriteFloat(soundSensitivityKey, input); }
float playerPreferenceManagerScript::getSoundSensitivity() const { return ReadFloat(soundSensitivityKey); }
