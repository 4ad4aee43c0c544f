#include "modes/MultiplayerCustom.h"

#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemyRoster.h"
#include "modes/TdmKillFeed.h"
#include "platform/core/Engine.h"
#include "platform/kit/WaypointPath.h"

#include <vector>

namespace {
constexpr float kShooterReach = 2.5f; // metres from where a hit came: the fighter who fired it
constexpr std::string_view kPlayerName = "You";

engine::WaypointPath* PathNamed(const engine::Engine& engine, std::string_view name) {
  engine::SceneObject* o = engine.Find(name);
  return o ? o->GetComponent<engine::WaypointPath>() : nullptr;
}
} // namespace

void MultiplayerCustom::OnFirstFrame() {
  if (!AIComponent) AIComponent = object().GetComponent<enemies::AI>();
  if (!WayPointManager) WayPointManager = PathByName();
  if (enemies::AI* ai = AIComponent.Get(); ai && WayPointManager) ai->waypointGroup = WayPointManager;
}

// The later flags take precedence, as the paths are looked up in this order.
engine::WaypointPath* MultiplayerCustom::PathByName() const {
  engine::WaypointPath* path = nullptr;
  if (enemy_1 || friend_1) path = PathNamed(engine(), "TDMWaypoints");
  if (enemy_2 || friend_2)
    if (auto* p = PathNamed(engine(), "TDMWaypoints_2")) path = p;
  if (enemy_3)
    if (auto* p = PathNamed(engine(), "TDMWaypoints_3")) path = p;
  return path;
}

void MultiplayerCustom::InstatiateDeadBody() {
  ReportKill();
  if (!ReageDoll) return;
  if (engine::SceneObject* corpse = engine().Spawn(ReageDoll, transform().position(), transform().rotation()))
    engine().Destroy(corpse, corpseStayTime); // a match leaves many; they do not lie for good
}

void MultiplayerCustom::RepositionEnemy() {
  enemies::AI* ai = AIComponent.Get();
  if (!ai || StartingPos.empty()) return;
  const auto& point =
      StartingPos[static_cast<size_t>(engine().random().Range(0, static_cast<int>(StartingPos.size())))];
  if (point) ai->RePositionEnemy(point->transform, false);
}

// The fighter's own link to the player, kept between kills: a search of the scene by tag is the
// dear part of a death.
const engine::SceneObject* MultiplayerCustom::Player() {
  const auto inPlay = [](const engine::SceneObject* o) {
    return o && o->activeInHierarchy() && o->CompareTag("Player");
  };
  if (!inPlay(player_.Get())) {
    const enemies::AI* ai = AIComponent.Get();
    player_ = ai && inPlay(ai->playerObj.Get()) ? ai->playerObj.Get() : engine().FindWithTag("Player");
  }
  return player_.Get();
}

// The killer is whoever stood where the fatal hit came from: a fighter of the roster or the player.
void MultiplayerCustom::ReportKill() {
  TdmKillFeed* feed = killFeed.Get();
  const auto* damage = object().GetComponent<enemies::CharacterDamage>();
  if (!feed || !damage) return;
  const glm::vec3 from = damage->attackerPos2;
  std::string_view killer;
  bool byFriend = false;
  float nearest = kShooterReach;
  if (const engine::SceneObject* player = Player()) {
    if (const float d = glm::distance(player->transform.position(), from); d < nearest) {
      nearest = d;
      killer = kPlayerName;
      byFriend = true;
    }
  }
  const enemies::AI* own = AIComponent.Get();
  const enemies::EnemyRoster* roster = own ? own->NPCRegistryComponent.Get() : nullptr;
  if (!roster) roster = enemies::FindRoster(engine());
  if (roster)
    for (const auto& npc : roster->Npcs) {
      const enemies::AI* other = npc.Get();
      if (!other || &other->object() == &object()) continue;
      if (const float d = glm::distance(other->transform().position(), from); d < nearest) {
        nearest = d;
        killer = other->object().name();
        const auto* fighter = other->object().GetComponent<enemies::TeamDeathmatchFighter>();
        byFriend = fighter && fighter->IsFriend;
      }
    }
  feed->Report(killer, object().name(), byFriend);
}
