#pragma once
// Finding a scene's widgets by name, as a test taps them.

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace testing_support {

// The button called `name` under `panel`, shown or not; a test failure when there is none.
inline engine::Button* ButtonIn(const engine::Ref<engine::SceneObject>& panel, std::string_view name) {
  std::vector<engine::Button*> buttons;
  if (panel) panel->GetComponentsInChildren(buttons, true);
  for (engine::Button* b : buttons)
    if (b->object().name() == name) return b;
  ADD_FAILURE() << "no button " << name;
  return nullptr;
}

} // namespace testing_support
