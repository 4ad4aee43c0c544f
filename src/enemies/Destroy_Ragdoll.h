#pragma once
// Destroy_Ragdoll: removes a team-deathmatch corpse copy `time` seconds after its first frame.

#include "platform/core/Component.h"

namespace enemies {

class Destroy_Ragdoll : public engine::Component {
public:
  float time = 5; // seconds

  void OnFirstFrame() override;
};

} // namespace enemies
