#pragma once
// A small walled yard with a baked navigation mesh, the player rig from the shipped builder and the
// enemies' scene pieces (roster, templates, damage markers, lean relay), headless with the game's
// systems. Enemies are placed by the tests through the shipped spawn entry.
//
//        +Z
//   +-----------------+   30 x 30 m, walls 3 m high
//   |                 |
//   |     ======      |   kWall: 8 m wide, 3 m high, across x = -4..4 at z = kWallZ
//   |                 |
//   |        P        |   the player at kPlayerStart, facing +Z
//   +-----------------+

#include "support/HeadlessEngine.h"

#include "content/EnemyScene.h"
#include "content/PlayerRig.h"
#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemyRoster.h"
#include "enemies/EnemySpawn.h"
#include "enemies/NPCAttack.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/FPSPlayer.h"
#include "player/WeaponBehavior.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace enemies_testing {

constexpr float kYardHalf = 15;
constexpr float kWallZ = 4;
constexpr glm::vec3 kPlayerStart{0, 0, -8};
constexpr int kWorldLayer = 10;

class EnemyGround : public testing_support::HeadlessEngine {
protected:
  GameManager& game = GameManager::Instance();
  engine::Ref<FPSPlayer> player;
  content::EnemySceneParts parts;

  EnemyGround() {
    InstallGameSystems(engine, {});
    engine.scenes().Register("EnemyGround", [this](engine::SceneBuild& build) { Build(build); });
  }

  // Loads the yard and runs its first frames; the player stands at kPlayerStart.
  void Load() {
    engine.LoadScene("EnemyGround");
    Step(2);
    PlaceAt(kPlayerStart);
  }

  // One enemy of `kind` at `at` turned `yaw` degrees (0 faces +Z), awake and on the mesh.
  enemies::AI& Spawn(std::string_view kind, glm::vec3 at, float yaw = 0, const enemies::EnemyPlacement& p = {}) {
    engine::SceneObject* o = enemies::SpawnEnemy(engine.activeScene(), kind, at, yaw, p);
    EXPECT_NE(o, nullptr) << kind;
    Step(12); // the spawn step waits 0.1 s
    return *o->GetComponent<enemies::AI>();
  }

  FPSPlayer& thePlayer() const { return *player; }
  engine::MovementController& movement() const { return *player->FPSWalkerComponent; }
  glm::vec3 playerPosition() const { return player->transform().position(); }
  // Puts the player's feet at `at`, facing +Z (or `yaw` degrees), and lets it settle a frame.
  void PlaceAt(glm::vec3 at, float yaw = 0) {
    player->transform().SetPositionAndRotation(at, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    Step();
  }
  // The player's shot as the held weapon fires it: its last-shot stamp is now.
  void PlayerFires() { player->PlayerWeaponsComponent->CurrentWeaponBehaviorComponent->shootStartTime = Now(); }
  float Now() const { return static_cast<float>(engine.time().time); }

private:
  static engine::SceneObject* Block(engine::Scene& scene, const char* name, glm::vec3 centre, glm::vec3 size) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->SetLayer(kWorldLayer);
    o->transform.SetPosition(centre);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
  }

  void Build(engine::SceneBuild& build) {
    engine::Scene& scene = build.scene();
    Block(scene, "Floor", {0, -0.5f, 0}, {2 * kYardHalf, 1, 2 * kYardHalf});
    for (float s : {-1.f, 1.f}) {
      Block(scene, "Wall", {s * kYardHalf, 1.5f, 0}, {0.5f, 3, 2 * kYardHalf});
      Block(scene, "Wall", {0, 1.5f, s * kYardHalf}, {2 * kYardHalf, 3, 0.5f});
    }
    Block(scene, "Cover", {0, 1.5f, kWallZ}, {8, 3, 0.5f});
    engine::SceneObject* start = scene.CreateObject("Start");
    start->transform.SetPosition(kPlayerStart);
    player = &content::SpawnPlayer(scene, start->transform);
    parts = content::InstallEnemies(build, nullptr, player.Get());
    // The yard is the same in every test: baked once.
    static std::shared_ptr<engine::NavMesh> mesh = [&] {
      engine::TriangleMesh geometry;
      engine::CollectStaticTriangles(scene, geometry, engine::LayerBit(kWorldLayer));
      return engine::NavMesh::Bake(geometry, {});
    }();
    scene.CreateObject("NavMesh")->AddComponent<engine::NavMeshSurface>()->SetMesh(mesh);
  }
};

} // namespace enemies_testing
