#pragma once
// HideAfterTime: deactivates its own object `time` seconds after its first frame.

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class HideAfterTime : public engine::Component {
public:
  float time = 0;

  void OnFirstFrame() override {
    Schedule("Hide", time, [this] { object().SetActive(false); });
  }
};
