#pragma once
// What a team-deathmatch fighter's death asks of the match: leave a corpse copy where the fighter
// fell and put it back at one of its start points. The match's fighter component (MultiplayerCustom)
// implements it; an enemy without one is not respawned.

#include "platform/core/Component.h"

namespace enemies {

class TeamDeathmatchFighter : public engine::Component {
public:
  bool IsFriend = false; // fights on the player's side

  virtual void InstatiateDeadBody() = 0;
  virtual void RepositionEnemy() = 0;
};

} // namespace enemies
