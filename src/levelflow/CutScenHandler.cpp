/*
 * Fires a hook at each end of a timed wait and then opens the objective through GamePlayHandler;
 * the destroy comes last because it removes the object carrying this component.
 */
#include "levelflow/CutScenHandler.h"

#include "levelflow/GamePlayHandler.h"
#include "platform/core/Engine.h"
#include "state/GameManager.h"

void CutScenHandler::OnActivate() {
  onCutSceneStart.Fire();
  Schedule("StartGame", Delay, [this] { StartGame(); });
}

void CutScenHandler::StartGame() {
  onCutSceneEnd.Fire();
  if (GamePlayHandler* flow = GameManager::Instance().gamePlayHandler()) flow->ShowObjectivePanel();
  engine().Destroy(&object());
}
