/*
 * Starts a background scene load when the panel opens and copies its progress to a fill image on
 * each physics step.
 */
#include "modes/TDMMODE_Loading.h"

#include "behaviours/ExtentionMethodHelper.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

engine::Ref<TDMMODE_Loading> TDMMODE_Loading::instance;

void TDMMODE_Loading::OnCreate() { instance = this; }

void TDMMODE_Loading::OnActivate() {
  ExtentionMethodHelper::ShowPanel(LoadingDailog);
  asyncLevelLoad = engine().LoadSceneAsync("GamePlay");
}

void TDMMODE_Loading::OnPhysicsStep() {
  // asyncLevelLoad is empty until the panel has been opened.
  if (!asyncLevelLoad || !LoadingFiller) return;
  if (auto* bar = LoadingFiller->GetComponent<engine::Image>()) bar->fillAmount = asyncLevelLoad->progress();
}
