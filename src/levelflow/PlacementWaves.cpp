#include "levelflow/PlacementWaves.h"

#include "levelflow/GamePlayHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "state/GameManager.h"

#include <algorithm>

void ModeWisePlacement::Create() {
  if (IsGamPLay) {
    GameManager& game = GameManager::Instance();
    game.currentLevelNumber = levelNumber;
    game.currentMode = modeNumber;
  }
}

void ModeWisePlacement::OnFirstFrame() {
  if (assignPositionOn == PositionON::OnFirstFrame) PlacePlayerToPose();
}

void ModeWisePlacement::OnActivate() {
  if (assignPositionOn == PositionON::OnActivate) PlacePlayerToPose();
}

void ModeWisePlacement::AskForSpawn() { spawnNextWave = true; }

void ModeWisePlacement::ResetAiSpawner() {
  spawnCounter = 0;
  spawnNextWave = false;
}

void ModeWisePlacement::ResetToDisable() {
  StopAllSequences();
  SetEnabled(false);
}

float ModeWisePlacement::GetDistanceFromTwoPoints(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(a, b);
}

engine::Sequence ModeWisePlacement::AiSpawner() {
  engine::Ref<ModeWisePlacement> self(this);
  while (self) {
    if (!placement::WaveGateOpen(spawnNextWave, spawnCounter, totaltoSspawn)) {
      co_await engine::NextPhysicsStep();
      continue;
    }
    for (size_t i = 0; i < std::max<size_t>(enemies.size(), 1); ++i) {
      co_await engine::Wait(spawndelay);
      while (self && placement::Holding()) co_await engine::NextPhysicsStep();
      if (!self) co_return;
      if (enemies.empty()) {
        engine::log::Warn("Enemy not found to init");
        if (countsEmptyAttempts_) ++spawnCounter;
      } else {
        if (const engine::SceneObject* point = NextSpawnPoint()) {
          const engine::Template& kind =
              enemies[static_cast<size_t>(engine().random().Range(0, static_cast<int>(enemies.size())))];
          engine().Spawn(kind, point->transform.position(), point->transform.rotation());
        }
        ++spawnCounter;
      }
      if (spawnCounter >= totaltoSspawn) break;
    }
    spawnNextWave = false;
    co_await engine::NextPhysicsStep();
  }
}

namespace placement {

bool Holding() {
  GameManager& game = GameManager::Instance();
  // A stopped or decided level spawns no one more: a wave after the result would only stand there.
  if (game.GameStoped) return true;
  const GamePlayHandler* flow = game.gamePlayHandler();
  return flow && flow->isComleted;
}

bool WaveGateOpen(bool spawnNextWave, int spawnCounter, int totaltoSspawn) {
  if (Holding()) return false;
  const GameManager& game = GameManager::Instance();
  if (spawnNextWave) return spawnCounter < totaltoSspawn;
  return game.enemiesDied == spawnCounter && game.enemiesDied < totaltoSspawn;
}

engine::SceneObject* Grandparent(const engine::SceneObject* point) {
  engine::SceneObject* parent = point ? point->parent() : nullptr;
  return parent ? parent->parent() : nullptr;
}

} // namespace placement
