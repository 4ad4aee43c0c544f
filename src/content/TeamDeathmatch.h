#pragma once
// The team-deathmatch half of the gameplay scene: the match controller on the arena's player spawn
// points, the match HUD (both team scores, the match time and the kill feed), the respawn notice,
// the result panel with its banners and buttons, and the match's own loading panel. The match's
// objects (the fighters' root "TDMFighters", the canvases "TDMHud" and "TDMPanels") start switched
// off: the controller switches them on, or removes them outside a match.

#include "content/GamePlayScene.h"
#include "modes/MatchSettings.h"
#include "platform/core/Scene.h"

class FPSPlayer;
class GamePlayHandler;
class GamePlayHandlerTMD;
class TdmKillFeed;

namespace content {

inline constexpr int kKillFeedRows = 4;

struct TeamDeathmatchScene {
  GamePlayHandlerTMD* match = nullptr;
  TdmKillFeed* killFeed = nullptr;
  engine::SceneObject* fighters = nullptr; // where the fighters go
};

// Builds the match into `scene` around the arena already built there (`arena`, the place's root),
// for `player` and the mission flow `flow`, whose own clock and kill count give way to the match's.
TeamDeathmatchScene InstallTeamDeathmatch(engine::Scene& scene, engine::SceneObject& arena, FPSPlayer& player,
                                          GamePlayHandler& flow, const MatchSettings& settings);

// The whole match of a gameplay scene build after its mission flow: reads tdm.json and its arena,
// builds the arena (its navmesh read from the setup's cache folder or baked there), the player at
// the arena's first player spawn with his controls, the match around them, the fighters, and the
// bot when the setup asks for it (it fights the enemy team until the match is over). Bad data
// refuses the build, naming every problem.
void AddTeamDeathmatch(engine::SceneBuild& build, const MissionFlowScene& flow, const GamePlaySetup& setup);
// The same for a match at hand (benchmarks of other team sizes).
void AddTeamDeathmatch(engine::SceneBuild& build, const MissionFlowScene& flow, const GamePlaySetup& setup,
                       const MatchSettings& settings);

} // namespace content
