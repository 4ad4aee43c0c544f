#pragma once
// The gameplay scene: the mission flow with its HUD, panels, radio pop-up, cut scene and
// loading screen. The player, the enemies and the levels join it as they are built.

#include "levelflow/LevelRecords.h"
#include "levelflow/MissionFlowData.h"
#include "platform/core/Scene.h"

#include <optional>
#include <vector>

namespace content {

// What the mission flow of one level is built from: the data files read for the chosen level.
struct MissionContent {
  MissionFlowSettings flow;
  std::vector<GunAward> awards;
  std::optional<LevelRecord> level; // in the modes with level records
};

// Reads gameplay.json, shop.json and the level records of `mode`, and takes the record of
// `level`; every problem of every file, or the content.
engine::data::Result<MissionContent> LoadMissionContent(int mode, int level);

// Builds the level GameManager has chosen (currentMode, currentLevelNumber); bad or missing data
// refuses the scene.
void BuildGamePlayScene(engine::SceneBuild& build);
void BuildMissionFlow(engine::Scene& scene, const MissionContent& content);

} // namespace content
