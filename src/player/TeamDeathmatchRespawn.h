#pragma once
// What the player's team-deathmatch respawn asks of the match controller: show the respawn notice
// when the player falls, and put the player back at a spawn point when the wait is over. The match
// controller implements it; the player calls the one in the running scene.

#include "platform/core/Component.h"

class TeamDeathmatchRespawn : public engine::Component {
public:
  virtual void CallRespawnPopUp() = 0;
  virtual void playerSpawnAfterDeath() = 0;
};
