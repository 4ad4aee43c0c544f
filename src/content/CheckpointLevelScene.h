#pragma once
// The gameplay scene of quick play: the checkpoint levels run by the level controller (no mission
// flow). Every level of modes 1 to 3 is a child of its mode's container, with its start point and
// its chain of checkpoints, each bringing its enemies when it comes up; the HUD, the consumables,
// the countdown of mode 3 and the pause, win and lose dialogs belong to the level controller.

#include "bot/Autoplay.h"
#include "content/BombSite.h"
#include "content/EnvironmentData.h"
#include "content/GamePlayScene.h"
#include "levelcontrol/CheckpointRecords.h"
#include "levelflow/LevelRecords.h"
#include "platform/core/Hooks.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class GamePlayManager;
class UIManager;

namespace content {

// The enemies the checkpoint levels spawn: a template per kind (0 pistol, 1 shotgun, 2 bomber),
// every copy carrying `tag`. Each death is reported through ReportLevelKill().
struct EnemyKinds {
  std::vector<engine::Template> templates;
  std::string tag = "Enemy";
};

// An enemy of the level died: the checkpoint chain and the HUD count it.
void ReportLevelKill();
// The kinds of the enemy table, as templates tagged "Enemy" (the enemy templates must be registered).
EnemyKinds LevelEnemyKinds(engine::Engine& engine);

// What the checkpoint levels are built from.
struct CheckpointContent {
  std::array<LevelTable, 3> records;     // modes 1 to 3
  std::array<CheckpointTable, 3> chains; // modes 1 to 3
  std::array<EnvironmentData, 3> places; // where each mode plays
};

// What the builder hands back, for the builders that join after it (and tests).
struct CheckpointScene {
  GamePlayManager* manager = nullptr;
  UIManager* dialogs = nullptr;
  std::optional<BombSite> bomb; // the level's, in a bomb level
};

// Reads the level records, their checkpoint chains and the places of modes 1 to 3: every problem
// of every file, or the content. Every level needs a chain.
engine::data::Result<CheckpointContent> LoadCheckpointContent();

// Builds the checkpoint game of GameManager's choice into `build` with the real enemies (its
// place's navmesh cached in the setup's folder, the bot on the player when asked); bad data
// refuses the scene.
void BuildCheckpointGamePlay(engine::SceneBuild& build, const GamePlaySetup& setup);
// How the checkpoint game has ended, as its dialogs show it.
bot::Outcome CheckpointOutcome();
// The scene's level controller, dialogs, levels and HUD, from content at hand (tests).
CheckpointScene BuildCheckpointLevels(engine::Scene& scene, const CheckpointContent& content,
                                      const EnemyKinds& enemies);

} // namespace content
