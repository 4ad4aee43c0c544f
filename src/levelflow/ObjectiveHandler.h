#pragma once
// ObjectiveHandler: on the objective panel. Chooses the level's objective text and types it out.

#include "behaviours/AutoTyping.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

#include <string>

enum class StartTObjectiveOn { None = 0, OnCreate = 1, OnFirstFrame = 2, OnActivate = 3 };

class ObjectiveHandler : public engine::Component {
public:
  StartTObjectiveOn startTObjectiveOn = StartTObjectiveOn::OnActivate;
  engine::Ref<engine::Text> objectTiveText;
  engine::Ref<AutoTyping> typingText;
  engine::Hooks<> onInit;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnActivate() override;

  // Prepares the objective of the chosen mode and level and types it.
  void TypText();

  // The objective for a mode, level and enemy count; `pick` (0 or 1) chooses between the two
  // texts of the later story levels.
  static std::string ObjectiveFor(int mode, int level, int enemies, int pick);
};
