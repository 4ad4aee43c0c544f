#pragma once
// ConsentScript: the start-up scene's privacy and terms choice. It shows its dialog (its first
// child) until the player accepts once ("IsFirstTime"), and 2 seconds after a choice loads the
// next scene by build index.

#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <string>

class ConsentScript : public engine::Component {
public:
  static constexpr float kNextSceneDelay = 2;

  int nextSceneIndex = 1;
  std::string PrivacyPolicyLink;
  std::string TermConditionsLink;
  engine::Ref<engine::SceneObject> dialog; // the first child, taken before the first frame
  engine::Hooks<> onAccepted;              // Yes: the scene records the ad consent here
  engine::Ref<engine::Text> problemText;   // says why the next scene could not be built

  void OnFirstFrame() override;

  // Bound to the dialog's buttons.
  void Yes();
  void No();
  void openPrivacyPolicy();
  void openTermPolicy();
  void LaodScene();

private:
  void HideDialogAndMoveOn();
};
