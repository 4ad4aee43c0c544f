#pragma once
// The gameplay scene: the mission flow with its HUD, panels, radio pop-up, cut scene and
// loading screen. The player, the enemies and the levels join it as they are built.

#include "platform/core/Scene.h"

class GamePlayHandler;
class ObjectiveHandler;
namespace engine {
class Button;
}

namespace content {

// Scene values of the mission flow the builder sets.
struct MissionFlowValues {
  float totallTime = 180;
  float GameCompleteDelay = 2;
  float GameFailDelay = 3;
  bool teamDeathmatch = false; // a team match picks its control layout without START
};

// What the mission flow's builder hands to the builders that join the scene after it.
struct MissionFlowScene {
  GamePlayHandler* flow = nullptr;
  ObjectiveHandler* objective = nullptr; // its onInit fires before the objective text is chosen
  engine::Button* startButton = nullptr; // START: StartGame, then SetInverrtControleGP
};

void BuildGamePlayScene(engine::SceneBuild& build);
MissionFlowScene BuildMissionFlow(engine::Scene& scene, const MissionFlowValues& values);

} // namespace content
