/*
 * Spawns the mode's place, moves the player to a start point at the moment assignPositionOn
 * selects, and runs the enemy waves. Mode and level are looked up in GameManager on each call, not
 * stored here. Init copies the kill target once, so totalEnemies must be set before it runs. From
 * then on AiSpawner compares its own spawnCounter with the deaths counted in GameManager.
 */
#include "levelflow/Player_EnemyPosModeWise.h"

#include "levelflow/PlacementWaves.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "state/GameManager.h"

#include <algorithm>

// A negative mode turns into a huge number in the cast, so the one comparison rejects both ends of
// the range.
ModeWiseInstentiator* Player_EnemyPosModeWise::CurrentMode() {
  const auto mode = static_cast<size_t>(GameManager::Instance().currentMode);
  return mode < modeWiseSpawner.size() ? &modeWiseSpawner[mode] : nullptr;
}

void Player_EnemyPosModeWise::OnCreate() {
  // This has to come first, because the place and the start point are both chosen by the mode and
  // level it may overwrite.
  placement::ApplyTryOut(IsGamPLay, levelNumber, modeNumber);
  const auto mode = static_cast<size_t>(GameManager::Instance().currentMode);
  if (mode < modeWiseEnv.size() && modeWiseEnv[mode]) {
    const engine::SceneObject* at = mode < modeWiseEnvPos.size() ? modeWiseEnvPos[mode].Get() : nullptr;
    engine().Spawn(modeWiseEnv[mode], at ? at->transform.position() : glm::vec3(0), glm::quat(1, 0, 0, 0));
  }
  if (assignPositionOn == PositionON::OnCreate) PlacePlayerToPose();
}

void Player_EnemyPosModeWise::OnFirstFrame() {
  if (assignPositionOn == PositionON::OnFirstFrame) PlacePlayerToPose();
}

void Player_EnemyPosModeWise::OnActivate() {
  if (assignPositionOn == PositionON::OnActivate) PlacePlayerToPose();
}

engine::SceneObject* Player_EnemyPosModeWise::GetPlayerStandPos() {
  ModeWiseInstentiator* mode = CurrentMode();
  const auto level = static_cast<size_t>(GameManager::Instance().currentLevelNumber);
  return mode && level < mode->playerPosition.size() ? mode->playerPosition[level].Get() : nullptr;
}

void Player_EnemyPosModeWise::PlacePlayerToPose() {
  const engine::SceneObject* stand = GetPlayerStandPos();
  if (!stand || !player) return;
  player->transform.SetPositionAndRotation(stand->transform.position(), stand->transform.rotation());
  if (EnablePlayer) player->SetActive(true);
}

void Player_EnemyPosModeWise::Init() {
  totaltoSspawn = GameManager::Instance().totalEnemies;
  // The field starts out true. Clearing it makes the first wave pass the ordinary test, where 0
  // dead equals 0 spawned.
  spawnNextWave = false;
  StartSequence("AiSpawner", AiSpawner());
}

// Only sets a flag, which AiSpawner reads when it next tests the gate. The flag is cleared at the
// end of a wave, so a request made while one is under way ends with it.
void Player_EnemyPosModeWise::AskForSpawn() { spawnNextWave = true; }

void Player_EnemyPosModeWise::ResetAiSpawner() {
  spawnCounter = 0;
  spawnNextWave = false;
}

void Player_EnemyPosModeWise::ResetToDisable() {
  StopAllSequences();
  SetEnabled(false);
}

// Points are drawn with repetition, so two enemies of one wave can share a point.
engine::SceneObject* Player_EnemyPosModeWise::GetRandomEnemySpawnPos() {
  ModeWiseInstentiator* mode = CurrentMode();
  if (!mode || mode->enemyPosition.empty()) return nullptr;
  const int at = engine().random().Range(0, static_cast<int>(mode->enemyPosition.size()));
  spawnAtRotation = mode->enemyPosition[static_cast<size_t>(at)];
  return spawnAtRotation.Get();
}

float Player_EnemyPosModeWise::GetDistanceFromTwoPoints(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(a, b);
}

engine::Sequence Player_EnemyPosModeWise::AiSpawner() {
  // The component can be destroyed while the sequence is suspended, so `self` is tested after a
  // wait before members are touched again.
  engine::Ref<Player_EnemyPosModeWise> self(this);
  while (self) {
    if (!placement::WaveGateOpen(spawnNextWave, spawnCounter, totaltoSspawn)) {
      co_await engine::NextPhysicsStep();
      continue;
    }
    // The counter moves before each spawn, even when there is no one to spawn.
    for (size_t i = 0; i < std::max<size_t>(enemies.size(), 1); ++i) {
      co_await engine::Wait(spawndelay);
      while (self && placement::Holding()) co_await engine::NextPhysicsStep();
      if (!self) co_return;
      ++spawnCounter;
      if (enemies.empty())
        engine::log::Warn("Enemy not found to init");
      else if (engine::SceneObject* point = GetRandomEnemySpawnPos())
        placement::SpawnEnemyAt(engine(), enemies, *point);
      // Cuts the last wave short: with 3 templates and a target of 10, the waves are 3, 3, 3 and
      // 1.
      if (spawnCounter >= totaltoSspawn) break;
    }
    spawnNextWave = false;
    co_await engine::NextPhysicsStep();
  }
}
