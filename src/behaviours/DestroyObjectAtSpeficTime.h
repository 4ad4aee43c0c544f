#pragma once
// DestroyObjectAtSpeficTime: destroys its own object `time` seconds after its first frame.

#include "platform/core/Engine.h"

class DestroyObjectAtSpeficTime : public engine::Component {
public:
  float time = 0;

  void OnFirstFrame() override { engine().Destroy(&object(), time); }
};
