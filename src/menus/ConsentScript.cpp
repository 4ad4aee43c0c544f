#include "menus/ConsentScript.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceSystem.h"
#include "platform/store/StoreSystem.h"
#include "state/PrefKeys.h"

void ConsentScript::OnFirstFrame() {
  engine::AnalyticsService::Initialize();
  if (transform().childCount() > 0) dialog = &transform().GetChild(0)->object();
  if (engine::Prefs().ReadInt(PrefKeys::kIsFirstTime, 0) != 0)
    No(); // accepted on an earlier start: straight on
  else if (dialog)
    dialog->SetActive(true);
}

void ConsentScript::Yes() {
  engine::Prefs().WriteInt(PrefKeys::kIsFirstTime, 1);
  onAccepted.Fire();
  HideDialogAndMoveOn();
}

// Declining stores nothing, so the dialog asks again on the next start.
void ConsentScript::No() { HideDialogAndMoveOn(); }

void ConsentScript::HideDialogAndMoveOn() {
  if (dialog) dialog->SetActive(false);
  if (!IsScheduled("LaodScene")) Schedule("LaodScene", kNextSceneDelay, [this] { LaodScene(); });
}

void ConsentScript::openPrivacyPolicy() { engine::Device().OpenAddress(PrivacyPolicyLink); }
void ConsentScript::openTermPolicy() { engine::Device().OpenAddress(TermConditionsLink); }
// Bad data refuses the next scene: the start-up screen stays and says why.
void ConsentScript::LaodScene() {
  if (engine().LoadScene(nextSceneIndex) || !problemText) return;
  std::string lines;
  for (const std::string& reason : engine().lastRefusal()) lines += reason + "\n";
  problemText->text = lines;
}
