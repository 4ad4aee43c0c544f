#pragma once
// DailyRewardNew: shows its panel once per calendar day (local time) until the player has reached
// level 15; claiming hides it and remembers the day. It grants nothing itself.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <cstdint>

class DailyRewardNew : public engine::Component {
public:
  static constexpr int kLastUnlockLevel = 15;

  engine::Ref<engine::SceneObject> DailyRewardPanel;
  int64_t DateTimeLast = 0; // UTC seconds of the last showing
  int64_t DateTimeNow = 0;

  void OnFirstFrame() override;
  // Bound to the panel's claim button.
  void DailyRewardClaim();
};
