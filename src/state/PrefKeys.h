#pragma once
// The persisted preference keys, letter for letter: together with their value kinds they are the
// save format, so a key is never renamed. Composed keys are a prefix followed by a decimal number.

#include <string_view>

namespace PrefKeys {

// Economy and consumables (integers).
constexpr std::string_view kCoins = "Coins";
constexpr std::string_view kStartCoins = "StartCoins";
constexpr std::string_view kCash = "Cash";
constexpr std::string_view kPower = "Power";
constexpr std::string_view kStartPower = "StartPower";
constexpr std::string_view kGrenades = "Grenades";
constexpr std::string_view kDrink = "Drink";
constexpr std::string_view kInjection = "InjectionPref";
constexpr std::string_view kMediKit = "MediKit";

// Progress and unlock records.
constexpr std::string_view kChapterUnlock = "ChapterUnlock";
constexpr std::string_view kLevelUnlockPrefix = "LevelUnlock"; // + episode number
constexpr std::string_view kGunPrefix = "Gun";                 // + gun id text
constexpr std::string_view kWeaponPrefix = "Weapon";           // + loadout item index
constexpr std::string_view kCharactorPrefix = "Charactor";     // + character index
constexpr std::string_view kUnlockLevel = "UnlockLevel";
constexpr std::string_view kUnlockedLevel = "UnlockedLevel";

// Settings.
constexpr std::string_view kSensitivity = "Sensitivity";
constexpr std::string_view kInvertControle = "InvertControle";
constexpr std::string_view kMusic = "Music";
constexpr std::string_view kSound = "Sound";
constexpr std::string_view kSounds = "Sounds";
constexpr std::string_view kSoundVolume = "SoundVolume";
constexpr std::string_view kMusicVolume = "MusicVolume";
constexpr std::string_view kAutoFire = "AutoFire"; // touch input, on while absent
constexpr std::string_view kAutoShot = "AutoShot"; // level HUD, off while absent
constexpr std::string_view kRain = "Rain";
constexpr std::string_view kFrameRateCap = "FrameRateCap";     // frames per second, 0 for none
constexpr std::string_view kBatterySaver = "BatterySaver";     // 1: 30 fps and a lower render scale
constexpr std::string_view kReticleColours = "ReticleColours"; // index of the reticle palette
constexpr std::string_view kAlternateMenu = "AlternateMenu";   // 1: start in the alternate menu

// One-time flags and identity.
constexpr std::string_view kTutorial = "tutorial";
constexpr std::string_view kRateUs = "rateus";
constexpr std::string_view kStartUp = "startUP";
constexpr std::string_view kIsFirstTime = "IsFirstTime";
constexpr std::string_view kAdsAccept = "AdsAccept";
constexpr std::string_view kPlayerName = "PlayerName";

// Daily reward.
constexpr std::string_view kLastRewardTimeAndDate = "LastRewardTimeAndDate";
constexpr std::string_view kRewardDisPlayTimeAndDate = "RewardDisPlayTimeAndDate";
constexpr std::string_view kRecievedRewardDays = "RecievedRewardDays";
constexpr std::string_view kLastDateTime = "LastDateTime";
// The last claim as an instant (UTC seconds, as text) beside its local text, so waits are measured
// between instants whatever the time zone does.
constexpr std::string_view kLastRewardInstant = "LastRewardInstant";

// Alternate main menu.
constexpr std::string_view kGS = "GS";
constexpr std::string_view kHealth = "Health";
constexpr std::string_view kNos = "Nos";
constexpr std::string_view kMode = "Mode";

} // namespace PrefKeys
