/*
 * Keeps the player's balances, unlock records, owned items, settings and one-time flags in the
 * preference store. GameManager holds no copy of them: getters read the store and setters write to
 * it, under fixed keys or keys composed from a prefix and a number or id. Setters for balances,
 * records and flags flush at once, while settings are written without a flush. The public
 * currentMode and currentLevelNumber steer the unlock methods, so they must be right before those
 * are called.
 */
#include "state/GameManager.h"

#include "platform/core/Singletons.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreSystem.h"
#include "state/PrefKeys.h"
#include "state/WrappingMath.h"

#include <fmt/format.h>

using namespace PrefKeys;
using state::WrappingAdd;
using state::WrappingSub;

namespace {

engine::PreferenceStore& Store() { return engine::Prefs(); }

// Economy writes are durable at once: a purchase or a reward must survive a crash right after.
void WriteAndFlush(std::string_view key, int value) {
  Store().WriteInt(key, value);
  Store().Flush();
}

// Any number above 0 counts as on: 2 is on, 0 and -1 are off. The fallback answers for an absent
// key, so a fallback of 1 means on until switched off.
bool IsOn(std::string_view key, int fallback) { return Store().ReadInt(key, fallback) > 0; }

void SetFlag(std::string_view key) { WriteAndFlush(key, 1); }

// Prefix + decimal number, e.g. "LevelUnlock2"; short enough to stay in the string's own buffer.
std::string ComposedKey(std::string_view prefix, int number) { return fmt::format("{}{}", prefix, number); }
std::string ComposedKey(std::string_view prefix, std::string_view id) { return fmt::format("{}{}", prefix, id); }

// The one-time grants: pay once while the "paid" key is not 1, flush in every case.
template <typename Pay> void GrantOnce(std::string_view paidKey, Pay pay) {
  if (Store().ReadInt(paidKey) != 1) {
    // Marked before paying and not yet flushed: the flush inside pay() then stores the mark
    // together with the amount. Paying first would flush the amount alone, and a crash at that
    // point would let the grant be paid again.
    Store().WriteInt(paidKey, 1);
    pay();
  }
  Store().Flush();
}

// The first-read rules write their default while the key holds no integer: a value the game
// cannot read (a text, a float) counts as absent, so it never leaves an unlock record at 0.
void WriteIfUnreadable(std::string_view key, int value) {
  // HoldsInt is asked because a read with a fallback cannot tell a missing value from a stored
  // one. An integer already there is kept, even 0. The default is not flushed here.
  if (!Store().HoldsInt(key)) Store().WriteInt(key, value);
}

// Item 0 of an ownership record exists from the first query on.
void EnsureItemZero(std::string_view prefix) { WriteIfUnreadable(ComposedKey(prefix, 0), 1); }

} // namespace

std::unique_ptr<GameManager> GameManager::instance;

// The registered reset destroys the object, so a reference kept across it would dangle; fetch the
// instance again instead.
GameManager& GameManager::Instance() {
  if (!instance) {
    instance = std::make_unique<GameManager>();
    // The registry empties itself on each reset, so every new instance registers again.
    engine::Singletons::Register([] { instance.reset(); });
  }
  return *instance;
}

// ---- Economy ----------------------------------------------------------------------------------

void GameManager::SetCoins(int coins) { WriteAndFlush(kCoins, WrappingAdd(GetCoins(), coins)); }
// The balance is not checked: with 100 coins, deducting 150 stores -50. A caller that must not
// overdraw has to compare with GetCoins first.
void GameManager::DeductCoins(int coins) { WriteAndFlush(kCoins, WrappingSub(GetCoins(), coins)); }
int GameManager::GetCoins() const { return Store().ReadInt(kCoins, 0); }

void GameManager::SetCash(int Cash) { WriteAndFlush(kCash, WrappingAdd(GetCash(), Cash)); }
void GameManager::DeductCash(int Cash) { WriteAndFlush(kCash, WrappingSub(GetCash(), Cash)); }
int GameManager::GetCash() const { return Store().ReadInt(kCash, 0); }

void GameManager::SetPower(int power) { WriteAndFlush(kPower, WrappingAdd(GetPower(), power)); }
void GameManager::DeductPower(int power) { WriteAndFlush(kPower, WrappingSub(GetPower(), power)); }
int GameManager::GetPower() const { return Store().ReadInt(kPower, 0); }

void GameManager::SetCoinsOnStart(int amount) {
  // The amount is added, so coins already held are kept. Once the mark is 1, later calls ignore
  // their amount.
  GrantOnce(kStartCoins, [&] { SetCoins(amount); });
}
// Has its own mark, so the coin grant and the power grant do not block each other.
void GameManager::SetPowerOnStart(int power) {
  GrantOnce(kStartPower, [&] { SetPower(power); });
}

// A player without a record starts from the fallback of 5, so adding 3 the first time stores 8.
void GameManager::SetGrenades(int grenadeAmount) {
  WriteAndFlush(kGrenades, WrappingAdd(GetGrenades(), grenadeAmount));
}
// Replaces the count, the starting 5 included: passing 3 stores 3. Nothing here limits it to one
// call.
void GameManager::SetGrenadesOnce(int grenadeAmount) { WriteAndFlush(kGrenades, grenadeAmount); }
// Also counts from the fallback: the first grenade used without a record stores 4.
void GameManager::DeductGrenades(int grenadeAmount) {
  WriteAndFlush(kGrenades, WrappingSub(GetGrenades(), grenadeAmount));
}
int GameManager::GetGrenades() const { return Store().ReadInt(kGrenades, 5); }

void GameManager::SetDrink(int drinkAmount) { WriteAndFlush(kDrink, WrappingAdd(GetDrink(), drinkAmount)); }
void GameManager::DeductDrink(int drinkAmount) { WriteAndFlush(kDrink, WrappingSub(GetDrink(), drinkAmount)); }
int GameManager::GetDrink() const { return Store().ReadInt(kDrink, 0); }

void GameManager::SetInjection(int injectionAmount) {
  WriteAndFlush(kInjection, WrappingAdd(GetInjection(), injectionAmount));
}
void GameManager::DeductInjection(int injectionAmount) {
  WriteAndFlush(kInjection, WrappingSub(GetInjection(), injectionAmount));
}
int GameManager::GetInjection() const { return Store().ReadInt(kInjection, 0); }

void GameManager::SetMediKit(int MediKitAmount) { WriteAndFlush(kMediKit, WrappingAdd(GetMediKit(), MediKitAmount)); }
void GameManager::DeductMediKit(int MediKitAmount) {
  WriteAndFlush(kMediKit, WrappingSub(GetMediKit(), MediKitAmount));
}
int GameManager::GetMediKit() const { return Store().ReadInt(kMediKit, 0); }

// ---- Episodes and levels ----------------------------------------------------------------------

int GameManager::GetChaptersUnlock() {
  WriteIfUnreadable(kChapterUnlock, 1);
  // The line above has made sure of an integer, so a new player gets 1 here and not the fallback
  // of 0.
  return Store().ReadInt(kChapterUnlock, 0);
}

void GameManager::SetChapterUnlock(int chapterNumber) { WriteAndFlush(kChapterUnlock, chapterNumber); }

void GameManager::SetChapterUnlock() {
  // With two episodes open, finishing in mode 2 stores 3, while mode 1 leaves 2. The flush below
  // runs in both cases and so also saves the default 1 that the comparison may have written.
  if (currentMode >= GetChaptersUnlock()) Store().WriteInt(kChapterUnlock, WrappingAdd(GetChaptersUnlock(), 1));
  Store().Flush();
}

void GameManager::SetChapterUnlockLevelBase() {
  // The level number alone decides: 9 or 11 leaves the count unchanged, and currentMode is not
  // consulted.
  if (currentLevelNumber == 10) Store().WriteInt(kChapterUnlock, WrappingAdd(GetChaptersUnlock(), 1));
  Store().Flush();
}

// The key follows currentMode, so changing the mode switches to another episode's record.
int GameManager::GetCurrentChapterLevelUnlock() {
  const std::string key = ComposedKey(kLevelUnlockPrefix, currentMode);
  WriteIfUnreadable(key, 1);
  return Store().ReadInt(key, 1);
}

// The stored number grows by one and is not set from the level played. With 3 open, finishing
// level 3 stores 4, level 2 stores nothing, and level 5 would also store 4.
void GameManager::SetCurrentChapterLevelUnlock() {
  // Only finishing the highest open level opens a new one; replays change nothing.
  if (currentLevelNumber >= GetCurrentChapterLevelUnlock())
    WriteAndFlush(ComposedKey(kLevelUnlockPrefix, currentMode), WrappingAdd(GetCurrentChapterLevelUnlock(), 1));
}

int GameManager::GetLevelUnlockForSelectedChapter(int chapterNumber) const {
  return Store().ReadInt(ComposedKey(kLevelUnlockPrefix, chapterNumber), 1);
}

// Overwrites without comparing, so it can close levels as well as open them.
void GameManager::SetLevelNumberUnlockForCurrentChapter(int number) {
  WriteAndFlush(ComposedKey(kLevelUnlockPrefix, currentMode), number);
}

void GameManager::SetLevelNumberUnlockForSelectedChapter(int chapterNumber, int levlelNumber) {
  WriteAndFlush(ComposedKey(kLevelUnlockPrefix, chapterNumber), levlelNumber);
}

// ---- Ownership --------------------------------------------------------------------------------

int GameManager::GetGunUnlock(std::string_view index) {
  // The number 0 and the text "0" compose the same key, "Gun0" with the default prefix, so this
  // check matches what SetGunUnlock writes. Unlike the item 0 records below, this one is flushed
  // at once.
  if (!Store().HoldsInt(ComposedKey(WeaponsPrefsName, 0))) SetGunUnlock("0");
  return Store().ReadInt(ComposedKey(WeaponsPrefsName, index), 0);
}

void GameManager::SetGunUnlock(std::string_view index) { WriteAndFlush(ComposedKey(WeaponsPrefsName, index), 1); }

bool GameManager::IsWeaponBought(int currentItem) {
  // Must come before the read, so that item 0 answers true on the very first query. Other items
  // fall back to 0, not bought, until their own key is written.
  EnsureItemZero(kWeaponPrefix);
  return IsOn(ComposedKey(kWeaponPrefix, currentItem), 0);
}

// Flushed like every purchase, so a bought item survives a crash with the coins it cost.
void GameManager::SetWeaponBought(int currentItem) { WriteAndFlush(ComposedKey(kWeaponPrefix, currentItem), 1); }

// Characters use their own prefix, so item 2 here and weapon item 2 are separate records.
bool GameManager::IsCharactorBought(int currentItem) {
  EnsureItemZero(kCharactorPrefix);
  return IsOn(ComposedKey(kCharactorPrefix, currentItem), 0);
}

void GameManager::SetCharactorBought(int currentItem) { WriteAndFlush(ComposedKey(kCharactorPrefix, currentItem), 1); }

// ---- Settings ---------------------------------------------------------------------------------

void GameManager::SetSensitivity(float SensitivityValue) { Store().WriteFloat(kSensitivity, SensitivityValue); }
float GameManager::GetSensitivity() const { return Store().ReadFloat(kSensitivity, 4.5f); }
// Read back through IsOn, so a positive number inverts the controls and 0 or less does not.
void GameManager::SetInvertControle(int InvValue) { Store().WriteInt(kInvertControle, InvValue); }
bool GameManager::IsInvertControle() const { return IsOn(kInvertControle, 0); }
void GameManager::SetMusicOnOff(int value) { Store().WriteInt(kMusic, value); }
bool GameManager::IsMusicOn() const { return IsOn(kMusic, 1); }
void GameManager::SetSoundOnOff(int value) { Store().WriteInt(kSound, value); }
bool GameManager::IsSoundOn() const { return IsOn(kSound, 1); }
// Volume and the on/off switch are separate keys: turning sound off leaves the volume stored for
// when it comes back. The value is stored without a range check.
void GameManager::SetSoundVolume(float value) { Store().WriteFloat(kSoundVolume, value); }
float GameManager::GetSoundVolume() const { return Store().ReadFloat(kSoundVolume, 1.f); }
void GameManager::SetMusicVolume(float value) { Store().WriteFloat(kMusicVolume, value); }
float GameManager::GetMusicVolume() const { return Store().ReadFloat(kMusicVolume, 0.5f); }
void GameManager::SetAutoFire(int value) { Store().WriteInt(kAutoFire, value); }
int GameManager::GetAutoFire() const { return Store().ReadInt(kAutoFire, 1); }
void GameManager::SetRainOnOff(int value) { Store().WriteInt(kRain, value); }
bool GameManager::IsRainOn() const { return IsOn(kRain, 1); }

// ---- Flags and identity -----------------------------------------------------------------------

bool GameManager::IsTutorialCalled() const { return IsOn(kTutorial, 0); }
// The flag has no setter that clears it; in this class only DeleteAllPrefs takes it away again.
void GameManager::SetTutorialCalled() { SetFlag(kTutorial); }
bool GameManager::IsRateUsCalled() const { return IsOn(kRateUs, 0); }
void GameManager::SetRateUsCalled() { SetFlag(kRateUs); }
bool GameManager::IsStartUpPanelCalled() const { return IsOn(kStartUp, 0); }
void GameManager::SetStartUpPanelCalled() { SetFlag(kStartUp); }
// Gives an empty string while no name is stored.
std::string GameManager::GetPlayerName() const { return Store().ReadString(kPlayerName, {}); }

void GameManager::SetPlayerName(std::string_view playerName) {
  Store().WriteString(kPlayerName, playerName);
  Store().Flush();
}

// ---- Other ------------------------------------------------------------------------------------

bool GameManager::IsInternetAvailable() const { return !isReachable_ || isReachable_(); }

// The hook is called on each IsInternetAvailable, with no cached answer, and an empty function
// restores the default of reachable. It belongs to the instance, so a GameManager created after a
// reset needs it installed again.
void GameManager::SetNetworkReachability(std::function<bool()> isReachable) { isReachable_ = std::move(isReachable); }

// The paid marks go too, so the start grants pay out again and grenades read 5. Fields held in
// memory, such as currentMode, keep their values.
void GameManager::DeleteAllPrefs() {
  Store().RemoveAll();
  Store().Flush();
}
