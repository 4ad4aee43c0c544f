#include "levelflow/Player_EnemyPosModeWise.h"

#include "platform/core/Engine.h"
#include "state/GameManager.h"

ModeWiseInstentiator* Player_EnemyPosModeWise::CurrentMode() {
  const auto mode = static_cast<size_t>(GameManager::Instance().currentMode);
  return mode < modeWiseSpawner.size() ? &modeWiseSpawner[mode] : nullptr;
}

void Player_EnemyPosModeWise::OnCreate() {
  Create();
  const auto mode = static_cast<size_t>(GameManager::Instance().currentMode);
  if (mode < modeWiseEnv.size() && modeWiseEnv[mode]) {
    const engine::SceneObject* at = mode < modeWiseEnvPos.size() ? modeWiseEnvPos[mode].Get() : nullptr;
    engine().Spawn(modeWiseEnv[mode], at ? at->transform.position() : glm::vec3(0), glm::quat(1, 0, 0, 0));
  }
  if (assignPositionOn == PositionON::OnCreate) PlacePlayerToPose();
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
  spawnNextWave = false;
  StartSequence("AiSpawner", AiSpawner());
}

engine::SceneObject* Player_EnemyPosModeWise::GetRandomEnemySpawnPos() {
  ModeWiseInstentiator* mode = CurrentMode();
  if (!mode || mode->enemyPosition.empty()) return nullptr;
  const int at = engine().random().Range(0, static_cast<int>(mode->enemyPosition.size()));
  spawnAtRotation = mode->enemyPosition[static_cast<size_t>(at)];
  return spawnAtRotation.Get();
}
