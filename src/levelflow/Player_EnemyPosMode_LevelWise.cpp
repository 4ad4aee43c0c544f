/*
 * Turns the scene's records into one playable level and then feeds it enemies. OnCreate settles
 * mode and level and spawns the place; PlacePlayerToPose moves the player and discards what other
 * levels and modes hold. InitializeSpawning later starts AiSpawner and, in bomb mode, AiBombEnable
 * beside it. The two loops meet only through GameManager: deaths counted there open the next wave,
 * and reaching the kill target releases the bomb. Mode and level must be final before the player
 * is placed, since the discarded records do not come back.
 */
#include "levelflow/Player_EnemyPosMode_LevelWise.h"

#include "levelflow/AutoEnableRandomeObject.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/PlacementWaves.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "state/GameManager.h"

#include <algorithm>

namespace {
constexpr int kBombMode = 3;
constexpr int kRecordModes[] = {1, 2, 3};

void SetActiveIf(engine::SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}
} // namespace

// The pointer leads into vectors that OptimizeArray shrinks, so fetch it anew instead of keeping
// it across calls.
LevelWiseStates* Player_EnemyPosMode_LevelWise::CurrentLevel() {
  const GameManager& game = GameManager::Instance();
  const auto mode = static_cast<size_t>(game.currentMode), level = static_cast<size_t>(game.currentLevelNumber);
  if (mode >= modeWiseSpawner.size() || level >= modeWiseSpawner[mode].levelWiseData.size()) return nullptr;
  return &modeWiseSpawner[mode].levelWiseData[level];
}

void Player_EnemyPosMode_LevelWise::OnCreate() {
  placement::ApplyTryOut(IsGamPLay, levelNumber, modeNumber);
  GameManager& game = GameManager::Instance();
  if (game.TDMMode) {
    // Team deathmatch builds its own arena: the level data goes, and this placement with it.
    engine::SceneObject* root = nullptr;
    // Index 2 is read below, so the list needs at least three entries. The loop climbs from that
    // start point to its topmost ancestor, and destroying that removes the whole tree at once.
    if (modeWiseSpawner.size() > 1 && modeWiseSpawner[1].levelWiseData.size() > 2)
      for (engine::SceneObject* o = modeWiseSpawner[1].levelWiseData[2].playerPosition.Get(); o; o = o->parent())
        root = o;
    if (root) engine().Destroy(root);
    engine().Destroy(this);
    return;
  }
  const auto mode = static_cast<size_t>(game.currentMode);
  if (mode < modeWiseSpawner.size() && modeWiseSpawner[mode].modeEnv) {
    const engine::SceneObject* at = modeWiseSpawner[mode].modeEnvPos.Get();
    engine().Spawn(modeWiseSpawner[mode].modeEnv, at ? at->transform.position() : glm::vec3(0),
                   at ? at->transform.rotation() : glm::quat(1, 0, 0, 0));
  }
  if (assignPositionOn == PositionON::OnCreate) PlacePlayerToPose();
}

void Player_EnemyPosMode_LevelWise::OnFirstFrame() {
  if (assignPositionOn == PositionON::OnFirstFrame) PlacePlayerToPose();
}

void Player_EnemyPosMode_LevelWise::OnActivate() {
  if (assignPositionOn == PositionON::OnActivate) PlacePlayerToPose();
}

engine::SceneObject* Player_EnemyPosMode_LevelWise::GetPlayerStandPos() {
  LevelWiseStates* level = CurrentLevel();
  return level ? level->playerPosition.Get() : nullptr;
}

// The trimming runs even when no start point was found, because the placing step only logs that
// and returns.
void Player_EnemyPosMode_LevelWise::PlacePlayerToPose() {
  PlacePlayerToPoseNormal();
  OptimizeArray();
}

void Player_EnemyPosMode_LevelWise::PlacePlayerToPoseNormal() {
  engine::SceneObject* stand = GetPlayerStandPos();
  if (!stand) {
    engine::log::Error("Placement: no start point for mode {} level {}", GameManager::Instance().currentMode,
                       GameManager::Instance().currentLevelNumber);
    return;
  }
  const engine::Transform& s = stand->transform;
  engine::SceneObject* rig = player ? player->parent() : nullptr;
  // Moving the container carries the player along, so the player's own pose is set after it to
  // land exactly on the point.
  if (rig) rig->transform.SetPositionAndRotation(s.position(), s.rotation());
  if (player) player->transform.SetPositionAndRotation(s.position(), s.rotation());
  if (EnablePlayer && rig) rig->SetActive(true);
  EnableBomParent(true);
}

// Switches both the level container and the mode container, since an object shows only while its
// ancestors are active too.
void Player_EnemyPosMode_LevelWise::EnableBomParent(bool enable) {
  engine::SceneObject* stand = GetPlayerStandPos();
  if (!stand) return;
  SetActiveIf(stand->parent(), enable);
  SetActiveIf(placement::Grandparent(stand), enable);
}

// Shrinks the records without shifting an index: later entries are cut off, earlier ones stay as
// emptied slots. In mode 2, level 3, modeWiseSpawner ends up with entries 0 to 2, mode 1 has no
// levels left, and mode 2 keeps levels 0 to 3, with the enemy points of levels 1 and 2 cleared.
void Player_EnemyPosMode_LevelWise::OptimizeArray() {
  const GameManager& game = GameManager::Instance();
  const int current = game.currentMode;
  if (current >= 1 && current <= 3)
    for (const int other : kRecordModes) {
      const auto o = static_cast<size_t>(other);
      // Level 1's start point leads to the mode container, and as entry 0 is unused the list must
      // hold at least two. This loop has to run before the trimming below, which drops the very
      // records it reads.
      if (other == current || o >= modeWiseSpawner.size() || modeWiseSpawner[o].levelWiseData.size() < 2) continue;
      if (engine::SceneObject* container =
              placement::Grandparent(modeWiseSpawner[o].levelWiseData[1].playerPosition.Get()))
        engine().Destroy(container);
    }
  const auto mode = static_cast<size_t>(current), level = static_cast<size_t>(game.currentLevelNumber);
  if (modeWiseSpawner.size() > mode + 1) modeWiseSpawner.resize(mode + 1);
  if (mode < modeWiseSpawner.size()) {
    std::vector<LevelWiseStates>& levels = modeWiseSpawner[mode].levelWiseData;
    if (levels.size() > level + 1) levels.resize(level + 1);
    for (size_t l = 1; l < level && l < levels.size(); ++l) levels[l].enemyLevelWisePos.clear();
  }
  for (size_t m = 1; m < mode && m < modeWiseSpawner.size(); ++m) modeWiseSpawner[m].levelWiseData.clear();
}

// The kill target is the number of enemy points, one enemy for each. Without a record it is 0, and
// the wave gate then stays shut. Team deathmatch leaves both totals untouched.
void Player_EnemyPosMode_LevelWise::GetTotallEnemiesToSpawn() {
  GameManager& game = GameManager::Instance();
  if (game.TDMMode) return;
  const LevelWiseStates* level = CurrentLevel();
  totaltoSspawn = level ? static_cast<int>(level->enemyLevelWisePos.size()) : 0;
  game.totalEnemies = totaltoSspawn;
}

// The target must be set before the sequences start, since both compare against it: a leftover 0
// would match 0 deaths and bring the bomb out at once.
void Player_EnemyPosMode_LevelWise::InitializeSpawning() {
  GetTotallEnemiesToSpawn();
  spawnNextWave = false;
  if (GameManager::Instance().TDMMode) return;
  StartSequence("AiSpawner", AiSpawner());
  if (GameManager::Instance().currentMode == kBombMode) StartSequence("AiBombEnable", AiBombEnable());
}

void Player_EnemyPosMode_LevelWise::AskForSpawn() { spawnNextWave = true; }

// Returns the waves to the first point but leaves bombSpawn alone, so a bomb already announced is
// not announced again.
void Player_EnemyPosMode_LevelWise::ResetAiSpawner() {
  spawnCounter = 0;
  spawnNextWave = false;
}

// Stops the wave and bomb loops together. The counter survives, so call ResetAiSpawner as well
// before spawning is to begin from the first point again.
void Player_EnemyPosMode_LevelWise::ResetToDisable() {
  StopAllSequences();
  SetEnabled(false);
}

// spawnCounter doubles as the index of the next point, so this must be called before the counter
// moves. Past the last point it returns null.
engine::SceneObject* Player_EnemyPosMode_LevelWise::GetEnemySpawnPosLevelWise() {
  LevelWiseStates* level = CurrentLevel();
  if (!level || spawnCounter < 0 || static_cast<size_t>(spawnCounter) >= level->enemyLevelWisePos.size())
    return nullptr;
  spawnAtRotation = level->enemyLevelWisePos[static_cast<size_t>(spawnCounter)];
  return spawnAtRotation.Get();
}

// The draw is limited to the first totaltoSspawn points: a target of 4 with 9 points picks among 0
// to 3.
engine::SceneObject* Player_EnemyPosMode_LevelWise::GetRandomEnemySpawnPos() {
  LevelWiseStates* level = CurrentLevel();
  const int count = level ? std::min(totaltoSspawn, static_cast<int>(level->enemyLevelWisePos.size())) : 0;
  if (count <= 0) return nullptr;
  spawnAtRotation = level->enemyLevelWisePos[static_cast<size_t>(engine().random().Range(0, count))];
  return spawnAtRotation.Get();
}

float Player_EnemyPosMode_LevelWise::GetDistanceFromTwoPoints(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(a, b);
}

engine::Sequence Player_EnemyPosMode_LevelWise::AiSpawner() {
  engine::Ref<Player_EnemyPosMode_LevelWise> self(this);
  while (self) {
    if (!placement::WaveGateOpen(spawnNextWave, spawnCounter, totaltoSspawn)) {
      co_await engine::NextPhysicsStep();
      continue;
    }
    // One wave makes as many spawns as there are templates, though each spawn draws its kind at
    // random, so a kind may repeat or be absent.
    for (size_t i = 0; i < std::max<size_t>(enemies.size(), 1); ++i) {
      co_await engine::Wait(spawndelay);
      while (self && placement::Holding()) co_await engine::NextPhysicsStep();
      if (!self) co_return;
      if (enemies.empty()) {
        engine::log::Warn("Enemy not found to init");
        break;
      }
      // The lookup comes before the increment below, so the first enemy gets point 0. With 5
      // points and 2 templates the waves use points 0-1, 2-3 and 4.
      if (engine::SceneObject* point = GetEnemySpawnPosLevelWise()) placement::SpawnEnemyAt(engine(), enemies, *point);
      if (++spawnCounter >= totaltoSspawn) break;
    }
    spawnNextWave = false;
    co_await engine::NextPhysicsStep();
  }
}

// Polls once per physics step until the deaths equal the target, then activates the bomb, waits
// spawndelay and shows the pop-up. bombSpawn ends the loop, so this happens once.
engine::Sequence Player_EnemyPosMode_LevelWise::AiBombEnable() {
  engine::Ref<Player_EnemyPosMode_LevelWise> self(this);
  while (self && !bombSpawn) {
    const GameManager& game = GameManager::Instance();
    if (game.enemiesDied != game.totalEnemies) {
      co_await engine::NextPhysicsStep();
      continue;
    }
    if (LevelWiseStates* level = CurrentLevel(); level && level->bombtoEnable) level->bombtoEnable->SetActive(true);
    co_await engine::Wait(spawndelay);
    if (!self) co_return;
    // The flow handler is looked up only after the wait, so the pop-up comes from the one current
    // at that moment.
    if (GamePlayHandler* flow = GameManager::Instance().gamePlayHandler(); flow && flow->roggerAlertPopUp)
      if (auto* popUp = flow->roggerAlertPopUp->GetComponent<AutoEnableRandomeObject>()) popUp->GoandDiffuseBomb();
    bombSpawn = true;
  }
}
