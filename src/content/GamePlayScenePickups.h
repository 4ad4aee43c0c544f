#pragma once
// The pickups of a story level, as a player spots them across a yard: an olive first-aid case with
// a red cross, a blue drink can, a hand grenade, each turning slowly over a 1 x 1.5 m trigger on
// layer 2 (shots pass it; the player's capsule, which ignores the trigger layer 12, meets it) with
// the loadout's pickup: InjectionPick for an injection or a drink, GrenadePick for a grenade.
// The level's own lie until taken; an enemy's drop ("InjectionPickup", "DrinkPickup") settles on
// the ground under where it fell and goes by itself after kDropLifetime seconds.

#include "levelflow/LevelRecords.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <limits>

namespace engine {
class Engine;
}

namespace content {

inline constexpr float kPickupLiesAllLevel = std::numeric_limits<float>::infinity();
inline constexpr float kDropLifetime = 30;
inline constexpr const char* kInjectionDrop = "InjectionPickup";
inline constexpr const char* kDrinkDrop = "DrinkPickup";

// Puts its object on the static ground within a metre and a half below (or above) it, once.
class SettleOnGround : public engine::Component {
public:
  void OnFirstFrame() override;
};

// Makes `o` (standing on the ground) a pickup of `kind` that lies `lifetime` seconds.
void FitOutPickup(engine::SceneObject& o, PickupKind kind, float lifetime);

// The templates of the enemies' drops, when the engine has none of those names yet.
void RegisterDropTemplates(engine::Engine& engine);

} // namespace content
