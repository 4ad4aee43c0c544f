#pragma once
// ClipLibrary: clips by name. MakeProcedural synthesises every sound the game needs, so a run is
// never silent without asset files; WAV files can be added on top under the same names.

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Names of the procedural clips; the loops' names start with kLoopPrefix.
namespace clipnames {
inline constexpr std::string_view kLoopPrefix = "loop_";
inline constexpr const char* kUiClick = "ui_click";
inline constexpr const char* kUiPopUp = "ui_popup";
inline constexpr const char* kAlert = "alert";
inline constexpr const char* kEnemyAlert = "enemy_alert";
inline constexpr const char* kPickUpInjection = "pickup_injection";
inline constexpr const char* kPickUpDrink = "pickup_drink";
inline constexpr const char* kPickUpWeapon = "pickup_weapon";
inline constexpr const char* kTyping = "typing";
inline constexpr const char* kCounter = "counter";
inline constexpr const char* kGunshotPistol = "gunshot_pistol";
inline constexpr const char* kGunshotRifle = "gunshot_rifle";
inline constexpr const char* kGunshotSmg = "gunshot_smg";
inline constexpr const char* kGunshotMachineGun = "gunshot_mg";
inline constexpr const char* kGunshotShotgun = "gunshot_shotgun";
inline constexpr const char* kGunshotSniper = "gunshot_sniper";
inline constexpr const char* kGunshotMinigun = "gunshot_minigun";
inline constexpr const char* kGunshotLauncher = "gunshot_launcher";
inline constexpr const char* kMeleeSwing = "melee_swing";
inline constexpr const char* kGrenadePull = "grenade_pull";
inline constexpr const char* kReload = "reload";
inline constexpr const char* kReloadLast = "reload_last";
inline constexpr const char* kWeaponReady = "weapon_ready";
inline constexpr const char* kEmptyClick = "empty_click";
inline constexpr const char* kFootstep = "footstep";
inline constexpr const char* kPainLittle = "pain_little";
inline constexpr const char* kPainBig = "pain_big";
inline constexpr const char* kDeath = "death";
inline constexpr const char* kEnemyShout = "enemy_shout";
inline constexpr const char* kEnemyTaunt = "enemy_taunt";
inline constexpr const char* kEnemyDeath = "enemy_death";
inline constexpr const char* kHeadShot = "headshot";
inline constexpr const char* kHitMarker = "hitmarker";
inline constexpr const char* kBulletTimeEnter = "bullettime_enter";
inline constexpr const char* kBulletTimeExit = "bullettime_exit";
inline constexpr const char* kExplosion = "explosion";
inline constexpr const char* kShell = "shell";
inline constexpr const char* kBackground = "loop_background";
inline constexpr const char* kAirRaid = "loop_airraid";
inline constexpr const char* kHowling = "loop_howling";
inline constexpr const char* kBarking = "loop_barking";
inline constexpr const char* kRain = "loop_rain";
} // namespace clipnames

class ClipLibrary {
public:
  // Every procedural clip of clipnames, synthesised deterministically; converted to `mixRate` when
  // given, so a mixer at that rate plays them without resampling (made once per rate).
  static ClipLibrary MakeProcedural(int mixRate = 0);

  // The clip of this name, or nullptr (logged once per name) when there is none.
  AudioClipPtr Get(std::string_view name) const;
  bool Contains(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  // Adds or replaces a clip under its name.
  void Add(AudioClipPtr clip);
  // Loads a WAV file under the file's stem; false (logged with the file) when it cannot be read.
  bool LoadWav(const std::filesystem::path& path);
  size_t size() const { return clips_.size(); }

private:
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

} // namespace engine
