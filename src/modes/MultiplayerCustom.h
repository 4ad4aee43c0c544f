#pragma once
// MultiplayerCustom: a computer-controlled fighter of a team match. Before its first frame it gives
// the fighter its patrol path (the one set, else the arena's path its flags name); when the
// fighter falls it leaves a corpse copy where it fell, tells the kill feed who took it down, and
// puts it back at one of its team's start points.

#include "enemies/TeamDeathmatchFighter.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <vector>

class TdmKillFeed;
namespace engine {
class WaypointPath;
}
namespace enemies {
class AI;
}

class MultiplayerCustom : public enemies::TeamDeathmatchFighter {
public:
  engine::Ref<enemies::AI> AIComponent; // the own object's when not set
  engine::Ref<engine::WaypointPath> WayPointManager;
  engine::Template ReageDoll;                                                                 // the corpse copy
  std::vector<engine::Ref<engine::SceneObject>> StartingPos;                                  // where it comes back
  bool enemy_1 = false, enemy_2 = false, enemy_3 = false, friend_1 = false, friend_2 = false; // its path
  engine::Ref<TdmKillFeed> killFeed;
  float corpseStayTime = 15; // seconds a corpse copy lies

  void OnFirstFrame() override;

  void InstatiateDeadBody() override;
  void RepositionEnemy() override;

private:
  engine::WaypointPath* PathByName() const;
  void ReportKill();
  // The player, for the kill feed (empty while he is out of play).
  const engine::SceneObject* Player();
  engine::Ref<engine::SceneObject> player_;
};
