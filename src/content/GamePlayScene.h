#pragma once
// The gameplay scene: the mission flow with its HUD, panels, radio pop-up, cut scene and
// loading screen, and the player on the movement test ground. The enemies and the levels join it
// as they are built.

#include "platform/core/Scene.h"

class GamePlayHandler;

namespace content {

// Scene values of the mission flow the builder sets.
struct MissionFlowValues {
  float totallTime = 180;
  float GameCompleteDelay = 2;
  float GameFailDelay = 3;
};

void BuildGamePlayScene(engine::SceneBuild& build);
GamePlayHandler& BuildMissionFlow(engine::Scene& scene, const MissionFlowValues& values);

} // namespace content
