#pragma once
// The gameplay scene: the mission flow with its HUD, panels, radio pop-up, cut scene and
// loading screen, and the player on the movement test ground. The enemies and the levels join it
// as they are built.

#include "levelflow/LevelRecords.h"
#include "levelflow/MissionFlowData.h"
#include "platform/core/Scene.h"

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
};

// Reads gameplay.json, shop.json and the level records of `mode`, and takes the record of
// `level`; every problem of every file, or the content.
engine::data::Result<MissionContent> LoadMissionContent(int mode, int level);

// Builds the level GameManager has chosen (currentMode, currentLevelNumber); bad or missing data
// refuses the scene.
void BuildGamePlayScene(engine::SceneBuild& build);
MissionFlowScene BuildMissionFlow(engine::Scene& scene, const MissionContent& content);

} // namespace content
