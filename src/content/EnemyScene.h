#pragma once
// The enemies' part of the gameplay scene: the "NPC Manager" roster wired to the mission flow (each
// paid kill credits its coins through the flow, each death counts for the level), the enemy
// templates, the damage-direction markers on the HUD and the relay on the player's lean collider.

#include "content/GamePlayScene.h"
#include "platform/core/Scene.h"

class FPSPlayer;
class GamePlayHandler;

namespace enemies {
class DamageIndicatorHud;
class EnemyRoster;
} // namespace enemies

namespace content {

// How many damage-direction markers can show at once.
inline constexpr int kDamageMarkers = 4;

struct EnemySceneParts {
  enemies::EnemyRoster* roster = nullptr;
  enemies::DamageIndicatorHud* indicator = nullptr;
};

// Adds the pieces above to `scene` (`flow` and `player` may be null: their wiring is skipped);
// refuses the build when the enemy table is bad.
EnemySceneParts InstallEnemies(engine::SceneBuild& build, GamePlayHandler* flow, FPSPlayer* player);

// The enemies of the movement test ground until the levels place their own: the pieces above, the
// ground's navigation mesh, and a few enemies at cover along the open lane, standing watch or
// walking a short beat; the objective counts them.
void AddTestGroundEnemies(engine::SceneBuild& build, const MissionFlowScene& flow);

} // namespace content
