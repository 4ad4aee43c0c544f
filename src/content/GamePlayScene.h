#pragma once
// The gameplay scene: the mission flow with its HUD, panels, radio pop-up, cut scene and
// loading screen; in modes 1 to 3 the chosen level's place, containers and placement with the
// player at its start (team deathmatch still stands on the movement test ground).

#include "levelflow/LevelRecords.h"
#include "levelflow/MissionFlowData.h"
#include "platform/core/Scene.h"

#include <filesystem>
#include <optional>
#include <vector>

class GamePlayHandler;
class ObjectiveHandler;
namespace engine {
class Button;
}

namespace content {

// What the mission flow of one level is built from: the data files read for the chosen level.
struct MissionContent {
  MissionFlowSettings flow;
  std::vector<GunAward> awards;
  std::optional<LevelRecord> level; // in the modes with level records
  bool teamDeathmatch = false;      // a team match picks its control layout without START
};

// What the mission flow's builder hands to the builders that join the scene after it.
struct MissionFlowScene {
  GamePlayHandler* flow = nullptr;
  ObjectiveHandler* objective = nullptr; // its onInit fires before the objective text is chosen
  engine::Button* startButton = nullptr; // START: StartGame, then SetInverrtControleGP
  engine::SceneObject* hud = nullptr;    // the HUD canvas
};

// Reads gameplay.json, shop.json and the level records of `mode`, and takes the record of
// `level`; every problem of every file, or the content.
engine::data::Result<MissionContent> LoadMissionContent(int mode, int level);

// How the app wants its levels: where the navmeshes are cached, and whether the bot plays.
struct GamePlaySetup {
  std::filesystem::path navCacheFolder; // empty: the system's temp folder
  bool autoplay = false;
};

// Builds the level GameManager has chosen (currentMode, currentLevelNumber); bad or missing data
// refuses the scene.
void BuildGamePlayScene(engine::SceneBuild& build, const GamePlaySetup& setup);
MissionFlowScene BuildMissionFlow(engine::Scene& scene, const MissionContent& content);

} // namespace content
