/*
 * Joins the enemies to a gameplay scene and fills the test ground with a few of them. Installing
 * registers the templates first and stops there with a refused build if their table is bad;
 * otherwise it creates the roster, links its events to the mission flow and adds the damage
 * markers and the lean relay. The test ground installs these same pieces, then puts up cover, a
 * beat and a navigation mesh at build time, but leaves the spawning to the start button.
 */
#include "content/EnemyScene.h"

#include "content/EnemyTemplates.h"
#include "content/UiKit.h"
#include "enemies/AI.h"
#include "enemies/BloodRotaionHelper.h"
#include "enemies/DamageIndicatorHud.h"
#include "enemies/EnemyRoster.h"
#include "enemies/EnemySpawn.h"
#include "enemies/LeanHitRelay.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/ObjectiveHandler.h"
#include "platform/core/Engine.h"
#include "platform/kit/WaypointPath.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "player/FPSPlayer.h"
#include "state/GameManager.h"

#include <filesystem>

namespace content {

namespace {

constexpr glm::vec4 kMarkerColour{0.85f, 0.05f, 0.05f, 0.8f};
constexpr glm::vec2 kMarkerSize{70, 70};

// Both hooks hold the flow through a Ref and test it at each event, so an event that finds the
// flow gone does nothing. The kill hook ignores which enemy died: each one counts the same.
void WireToFlow(enemies::EnemyRoster& roster, GamePlayHandler& flow) {
  engine::Ref<GamePlayHandler> target(&flow);
  roster.onCoinsCredited.Add(flow, [target](int coins) {
    if (target) target->UpdateCoinText(coins);
  });
  roster.onEnemyKilled.Add(flow, [target](enemies::AI&) {
    if (target) target->UpdateKillStatus();
  });
}

// Builds the fixed set of markers once, so that a hit needs no new objects. Each helper sits on a
// holder that stays active while only the marker below it is switched off, and it both turns and
// fades that one marker.
enemies::DamageIndicatorHud* BuildDamageMarkers(engine::Scene& scene) {
  engine::SceneObject* canvas = ui::Canvas(scene, "DamageMarkers", 0);
  auto* hud = canvas->AddComponent<enemies::DamageIndicatorHud>();
  for (int i = 0; i < kDamageMarkers; ++i) {
    engine::SceneObject* holder = ui::Panel(*canvas, "BloodRotaionHelper");
    auto* helper = holder->AddComponent<enemies::BloodRotaionHelper>();
    engine::SceneObject* marker = ui::Box(*holder, "Marker", {0.5f, 0.5f}, {0, 0}, kMarkerSize, kMarkerColour);
    marker->SetActive(false);
    helper->rotateAbleImage = marker->GetComponent<engine::RectTransform>();
    helper->FadeImage = marker->GetComponent<engine::Image>();
    hud->markers.emplace_back(helper);
  }
  return hud;
}

// Does nothing when the player has no object at that path. The test for an existing relay keeps a
// second call from adding another.
void AddLeanRelay(FPSPlayer& player) {
  if (engine::Transform* lean = player.transform().Find("LeanPoint/LeanCollider"))
    if (!lean->object().GetComponent<enemies::LeanHitRelay>()) lean->object().AddComponent<enemies::LeanHitRelay>();
}

// ---- The test ground's enemies ------------------------------------------------------------

constexpr int kWorldLayer = 10;
constexpr glm::vec4 kSandbag{0.62f, 0.55f, 0.38f, 1};

// One standing enemy: the kind handed to SpawnEnemy, its place on the ground and its heading in
// degrees.
struct Post {
  const char* kind;
  glm::vec3 at;
  float yaw;
};
// Facing the start, each behind a low wall, along the open lane past the features.
constexpr Post kPosts[] = {
    {"pistol", {-6, 0, 14}, 180},
    {"shotgun", {0, 0, 32}, 180},
    {"pistol", {-14, 0, 24}, 160},
};
constexpr glm::vec3 kBeat[] = {{6, 0, 20}, {-2, 0, 26}}; // the walker's beat
// The height 0.55 is half the wall's 1.1, which rests it on the ground at 0. The first three walls
// stand 1.2 in front of the posts (14 - 12.8), the last 1.8 in front of the beat's first point, so
// moving a post means moving its wall.
constexpr glm::vec3 kCover[] = {{-6, 0.55f, 12.8f}, {0, 0.55f, 30.8f}, {-14, 0.55f, 22.8f}, {6, 0.55f, 18.2f}};

void BuildCover(engine::Scene& scene) {
  for (const glm::vec3& at : kCover) {
    engine::SceneObject* wall = engine::CreatePrimitive(scene, engine::PrimitiveType::Box, kSandbag, "Sandbags");
    wall->transform.SetPosition(at);
    wall->transform.SetLocalScale({2.4f, 1.1f, 0.6f});
    // The navigation bake takes in this layer alone; on another one the walls would be missing
    // from the mesh.
    wall->SetLayer(kWorldLayer);
    wall->AddComponent<engine::BoxCollider>();
  }
}

engine::WaypointPath* BuildBeat(engine::Scene& scene) {
  engine::SceneObject* route = scene.CreateObject("Beat");
  for (const glm::vec3& at : kBeat) route->CreateChild("Waypoint")->transform.SetPosition(at);
  return route->AddComponent<engine::WaypointPath>();
}

} // namespace

// A null roster in the result means the build was refused; callers have to test it before adding
// more.
EnemySceneParts InstallEnemies(engine::SceneBuild& build, GamePlayHandler* flow, FPSPlayer* player) {
  engine::Scene& scene = build.scene();
  auto table = RegisterEnemyTemplates(scene.engine());
  if (!table) {
    build.Refuse(std::move(table.problems));
    return {};
  }
  EnemySceneParts parts;
  parts.roster = &enemies::AddEnemyRoster(scene);
  if (flow) WireToFlow(*parts.roster, *flow);
  parts.indicator = BuildDamageMarkers(scene);
  if (player) AddLeanRelay(*player);
  return parts;
}

void AddTestGroundEnemies(engine::SceneBuild& build, const MissionFlowScene& flow) {
  engine::Scene& scene = build.scene();
  if (!InstallEnemies(build, flow.flow, flow.flow ? flow.flow->fPSComponent.Get() : nullptr).roster) return;
  BuildCover(scene);
  engine::Ref<engine::WaypointPath> beat(BuildBeat(scene));
  // The three posts and the walker make 4.
  constexpr int kCount = static_cast<int>(std::size(kPosts)) + 1;
  // Until the level placement counts its own, the objective names these.
  if (flow.objective)
    flow.objective->onInit.Add(*flow.objective, [] {
      // Fills in the count only while it is 0, so a total set earlier is kept.
      if (GameManager::Instance().totalEnemies == 0) GameManager::Instance().totalEnemies = kCount;
    });
  // They come when the level starts, as the placement's waves do.
  if (flow.startButton)
    flow.startButton->onClick.Add(*flow.startButton, [beat, &engine = scene.engine()] {
      // The scene is asked for at the click, since the button is pressed long after this build has
      // returned.
      engine::Scene& running = engine.activeScene();
      for (const Post& post : kPosts) enemies::SpawnEnemy(running, post.kind, post.at, post.yaw);
      // The walker starts on the first waypoint of its own beat.
      enemies::SpawnEnemy(running, "pistol", kBeat[0], 180, {.path = beat.Get()});
    });
  // The ground's static world, baked once and kept in the temporary folder.
  engine::AddNavMeshBake(build, {}, std::filesystem::temp_directory_path() / "outpost-navmesh",
                         engine::LayerBit(kWorldLayer));
}

} // namespace content
