#pragma once
// The gameplay scene as the game builds it, headless, for the two modes: a team match in the arena,
// or a bomb level with the player at hand.

#include "levelflow/MissionFlowFixture.h"

#include "platform/audio/AudioListener.h"
#include "player/FPSPlayer.h"

#include <glm/glm.hpp>

namespace testing_support {

class ModesScene : public MissionFlow {
protected:
  FPSPlayer& player() { return *game.gamePlayHandler()->fPSComponent; }
  glm::vec3 playerAt() { return player().transform().position(); }
  // Puts the player at `at` and runs the physics step that notices it.
  void Teleport(const glm::vec3& at) {
    player().transform().SetPosition(at);
    Step(2);
  }
};

} // namespace testing_support
