/*
 * Shows radio messages in a pop-up that hides itself again: either one picked at random after a
 * delay, or the fixed bomb alert at once. Both paths activate the pop-up, hide the collected
 * messages and then show their own. The message list is gathered on activation if it is still
 * empty.
 */
#include "levelflow/AutoEnableRandomeObject.h"

#include "behaviours/ExtentionMethodHelper.h"
#include "platform/core/Engine.h"

void AutoEnableRandomeObject::OnActivate() {
  if (!objecttoEnable.empty()) return;
  // Everything below the pop-up, parents first (not the pop-up itself: hiding the messages
  // must not hide the pop-up).
  std::vector<engine::SceneObject*> stack;
  // Pushed last to first, so the stack hands the children back in their scene order.
  for (int i = transform().childCount() - 1; i >= 0; --i) stack.push_back(&transform().GetChild(i)->object());
  while (!stack.empty()) {
    engine::SceneObject* o = stack.back();
    stack.pop_back();
    objecttoEnable.emplace_back(o);
    for (int i = o->transform.childCount() - 1; i >= 0; --i) stack.push_back(&o->transform.GetChild(i)->object());
  }
}

void AutoEnableRandomeObject::HideMessages() {
  for (auto& message : objecttoEnable) ExtentionMethodHelper::HidePanel(message);
}

void AutoEnableRandomeObject::DisplayRoggerAlert() {
  ExtentionMethodHelper::HidePanel(bombDiffuseAlertText);
  object().SetActive(true);
  HideMessages();
  Schedule("ShowMessage", startDelay, [this] {
    if (!objecttoEnable.empty()) {
      auto& pick =
          objecttoEnable[static_cast<size_t>(engine().random().Range(0, static_cast<int>(objecttoEnable.size())))];
      ExtentionMethodHelper::ShowPanel(pick);
    }
    // Counted from the message's appearance: the pop-up closes startDelay + disableDelay seconds
    // after the call.
    Schedule("Disable", disableDelay, [this] { object().SetActive(false); });
  });
}

void AutoEnableRandomeObject::GoandDiffuseBomb() {
  object().SetActive(true);
  HideMessages();
  // Shown after HideMessages, which would hide it again if the text is among the collected
  // objects.
  ExtentionMethodHelper::ShowPanel(bombDiffuseAlertText);
  Schedule("Disable", 5, [this] { object().SetActive(false); });
}
