/*
 * Runs a timed team match: it places the environment and the player, counts deaths on both sides
 * and shows the result when the clock runs out. OnCreate keeps the match only in TDMMode and
 * otherwise destroys its objects and this component. OnFrame steps the clock, and at its end the
 * two counts decide which result panel appears. Around a player's death, CallRespawnPopUp shows
 * the notice and playerSpawnAfterDeath hides it and moves the player to a random spawn point.
 */
#include "modes/GamePlayHandlerTMD.h"

#include "audio/SoundManager.h"
#include "behaviours/AutoCountDownTime.h"
#include "behaviours/ExtentionMethodHelper.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "services/AdsManager.h"
#include "state/GameManager.h"

using ExtentionMethodHelper::HidePanel;
using ExtentionMethodHelper::ShowPanel;

engine::Ref<GamePlayHandlerTMD> GamePlayHandlerTMD::instance;

namespace {
void SetText(const engine::Ref<engine::Text>& text, int value) {
  if (text) text->text = std::to_string(value);
}
} // namespace

void GamePlayHandlerTMD::OnCreate() {
  instance = this;
  if (!GameManager::Instance().TDMMode) {
    RemoveMatch();
    return;
  }
  if (TDMmodeEnv) {
    // Without a position object the environment is spawned at the origin, unrotated.
    const engine::Transform* at = TDMmodeEnvPos ? &TDMmodeEnvPos->transform : nullptr;
    engine().Spawn(TDMmodeEnv, at ? at->position() : glm::vec3(0), at ? at->rotation() : glm::quat(1, 0, 0, 0));
  }
  playerSpawnOnStart();
}

// Outside a match nothing of it stays in the scene.
void GamePlayHandlerTMD::RemoveMatch() {
  for (auto& o : ObjectToEnableTMD)
    if (o) engine().Destroy(o.Get());
  engine().Destroy(this);
}

void GamePlayHandlerTMD::OnFirstFrame() {
  for (auto& o : ObjectToEnableTMD)
    if (o) o->SetActive(true);
  for (auto& o : ObjectToDisableTMD)
    if (o) o->SetActive(false);
}

// Null when the list is empty or the picked entry is unset; callers then leave the player in
// place. The pointer refers into PlayerTransformTDM, so it must not be kept across changes to that
// list.
const engine::Ref<engine::SceneObject>* GamePlayHandlerTMD::RandomSpawnPoint() {
  if (PlayerTransformTDM.empty()) return nullptr;
  const int pick = engine().random().Range(0, static_cast<int>(PlayerTransformTDM.size()));
  const auto& point = PlayerTransformTDM[static_cast<size_t>(pick)];
  return point ? &point : nullptr;
}

void GamePlayHandlerTMD::playerSpawnOnStart() {
  const auto* point = RandomSpawnPoint();
  if (!point || !Player) return;
  const engine::Transform& at = (*point)->transform;
  // The parent goes first because moving it carries the player along; placing the player
  // afterwards puts it exactly on the spawn point, whatever its offset within the rig.
  if (engine::Transform* rig = Player->transform.parent()) {
    rig->SetPositionAndRotation(at.position(), at.rotation());
    rig->object().SetActive(true);
  }
  Player->transform.SetPositionAndRotation(at.position(), at.rotation());
}

void GamePlayHandlerTMD::OnFrame() {
  const GameManager& game = GameManager::Instance();
  if (!game.TDMMode || game.GameStoped) return;
  // Goes no further until the clock reports the end of the match.
  if (!clock_.Step(tDMTime, engine().time().deltaTime, timertxt.Get(), timertxt.Get())) return;
  engine::AudioListener::SetVolume(0);
  // The result is shown once: if CallForEmpireFingureRaise has already run, it is not repeated.
  if (isCalled) return;
  CallForEmpireFingureRaise();
  SetEnabled(false); // the match is over for good
}

void GamePlayHandlerTMD::TDMEnemyDeath() { UpdateTDMScore(true); }
void GamePlayHandlerTMD::TDMFriendDeath() { UpdateTDMScore(false); }

void GamePlayHandlerTMD::UpdateTDMScore(bool EnemyDeath) {
  if (EnemyDeath)
    SetText(TDMEnemyDeathText, ++TDMEnemyDeathCount);
  else
    SetText(TDMFriendDeathText, ++TDMFriendDeathCount);
}

void GamePlayHandlerTMD::CallForEmpireFingureRaise() {
  isCalled = true;
  SoundManager::instance().PlayPopUpSound(true);
  SetText(levelCompleteTDMEnemyText, TDMEnemyDeathCount);
  SetText(levelCompleteTDMFriendText, TDMFriendDeathCount);
  // Enemy deaths are the player's side's points: 12 enemy deaths against 9 friendly ones is a win,
  // 9 against 12 a loss.
  if (TDMEnemyDeathCount == TDMFriendDeathCount)
    ShowPanel(levelCompleteTDMDraw);
  else if (TDMEnemyDeathCount < TDMFriendDeathCount)
    ShowPanel(levelCompleteTDMLose);
  else
    ShowPanel(levelCompleteTDMWin);
  ShowPanel(levelCompleteTDM);
  if (AdsManager* ads = AdsManager::instance.Get()) ads->ShowInterstitialPrimaryFirst();
}

void GamePlayHandlerTMD::CallRespawnPopUp() {
  if (!reSpawningPopUpTMD) return;
  reSpawningPopUpTMD->SetActive(true);
  const auto* countdown = reSpawningPopUpTMD->GetComponent<AutoCountDownTime>();
  // The notice hides after its countdown's counterTime, or with a delay of 0 if the panel has no
  // countdown. The name lets playerSpawnAfterDeath cancel the call.
  Schedule("HideRespawnPopUp", countdown ? countdown->counterTime : 0, [this] { HidePanel(reSpawningPopUpTMD); });
}

void GamePlayHandlerTMD::playerSpawnAfterDeath() {
  // The notice goes with the respawn, whatever its own countdown says.
  CancelScheduled("HideRespawnPopUp");
  HidePanel(reSpawningPopUpTMD);
  const auto* point = RandomSpawnPoint();
  if (!point || !Player) return;
  // Only the player object is moved here; its parent, which the first spawn also places, stays
  // where it is.
  Player->transform.SetPositionAndRotation((*point)->transform.position(), (*point)->transform.rotation());
}
