#pragma once
// The bomb of a bomb-defuse level and what the player needs at it: the bomb (a case with charges,
// a timer box, wires and a blinking lamp) standing in its trigger volume with its fuse, hidden until
// the last enemy falls; the fuse's time held over it on screen; and on the HUD the defuse button
// and the defuse countdown that the trigger brings up.

#include "platform/core/Scene.h"

#include <optional>

class BombFuse;
class FPSPlayer;
class Player_EnemyPosMode_LevelWise;
class TimerUI_Bomb;
namespace bot {
class Autoplay;
}
namespace engine {
class Button;
}

namespace content {

inline constexpr float kBombFuseSeconds = 60;     // the fuse on the bomb
inline constexpr float kBombTriggerRadius = 2.5f; // metres from the bomb that bring up the button

struct BombSite {
  engine::SceneObject* bomb = nullptr;
  BombFuse* fuse = nullptr;
  engine::Button* defuseButton = nullptr; // the player's bomDiffueseBtn
  TimerUI_Bomb* countdown = nullptr;      // on the player's bomDiffueseTimerPopUP
};

// The bomb model alone, as a child of `parent` (its lamp is named "Lamp").
engine::SceneObject* BuildBombModel(engine::SceneObject& parent);

// What the defuse button starts: the weapon inventory's defuse (whose end the mission flow takes),
// or nothing more than the fuse's hold, the scene wiring its own defuse to the button.
enum class BombDefuser { Inventory, Scene };

// Fits out the level's bomb object (a point the level placed, hidden until its last kill) with its
// model, trigger and fuse, builds the bomb's HUD into `scene`, and wires both to `player` (and to
// the bot, when one plays: it goes and defuses the bomb once the enemies are down). The fuse's end
// sets off the inventory's blast either way.
BombSite InstallBombDefuse(engine::Scene& scene, engine::SceneObject& bomb, FPSPlayer& player,
                           BombDefuser defuser = BombDefuser::Inventory);

// A bot at the controls walks to the bomb once it is out and presses DEFUSE when it shows.
void GiveBotTheBomb(bot::Autoplay& bot, const BombSite& site);

// The same for the bomb of the level the placement plays (mode 3), when it has one.
std::optional<BombSite> InstallLevelBomb(engine::Scene& scene, const Player_EnemyPosMode_LevelWise& placement,
                                         FPSPlayer& player);

} // namespace content
