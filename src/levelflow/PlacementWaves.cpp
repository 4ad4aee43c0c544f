/*
 * Decides from the shared GameManager state whether enemies may appear, and creates them. The
 * spawn loops ask WaveGateOpen before a wave and Holding again before each spawn in it, because
 * the level can stop during the delay. No state is kept here: the callers own the counters and
 * pass them in.
 */
#include "levelflow/PlacementWaves.h"

#include "levelflow/GamePlayHandler.h"
#include "platform/core/Engine.h"
#include "state/GameManager.h"

namespace placement {

void ApplyTryOut(bool IsGamPLay, int levelNumber, int modeNumber) {
  if (!IsGamPLay) return;
  GameManager& game = GameManager::Instance();
  game.currentLevelNumber = levelNumber;
  game.currentMode = modeNumber;
}

bool Holding() {
  GameManager& game = GameManager::Instance();
  // A stopped or decided level spawns no one more: a wave after the result would only stand there.
  if (game.GameStoped) return true;
  const GamePlayHandler* flow = game.gamePlayHandler();
  return flow && flow->isComleted;
}

// With 10 to spawn and 3 spawned, the gate opens at 3 deaths, or at once when asked. At 10 spawned
// it stays shut either way.
bool WaveGateOpen(bool spawnNextWave, int spawnCounter, int totaltoSspawn) {
  if (Holding()) return false;
  const GameManager& game = GameManager::Instance();
  if (spawnNextWave) return spawnCounter < totaltoSspawn;
  return game.enemiesDied == spawnCounter && game.enemiesDied < totaltoSspawn;
}

// `enemies` must not be empty, since the drawn number indexes it directly.
engine::SceneObject* SpawnEnemyAt(engine::Engine& engine, const std::vector<engine::Template>& enemies,
                                  const engine::SceneObject& point) {
  const engine::Template& kind =
      enemies[static_cast<size_t>(engine.random().Range(0, static_cast<int>(enemies.size())))];
  return engine.Spawn(kind, point.transform.position(), point.transform.rotation());
}

engine::SceneObject* Grandparent(const engine::SceneObject* point) {
  engine::SceneObject* parent = point ? point->parent() : nullptr;
  return parent ? parent->parent() : nullptr;
}

} // namespace placement
