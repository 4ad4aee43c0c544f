#pragma once
// The player's controls beyond the touch layouts, installed into a built gameplay scene: the pause
// screen's LOADOUT panel (the gun carousel; the choice is carried at Replay, Next or a team-match
// respawn) and CONTROLS panel (look speed, inverted controls, auto fire, the HUD layout editor),
// the editor itself with the saved layout applied at the start, the back key (pause, resume, or
// close the open panel), and the bomb actions' results handed to the mission flow.

class FPSPlayer;
class GamePlayHandler;

namespace engine {
class Scene;
}

namespace content {

void InstallPlayerControls(engine::Scene& scene, GamePlayHandler& flow, FPSPlayer& player);

} // namespace content
