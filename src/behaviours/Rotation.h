#pragma once
// Rotation: turns its object by speed degrees per second about each world axis whose flag is set.

#include "behaviours/FrameStep.h"

class Rotation : public engine::Component {
public:
  bool x = false, y = false, z = false;
  float speed = 0;

  void OnFrame() override {
    const float step = speed * engine().time().deltaTime;
    transform().Rotate({x ? step : 0.f, y ? step : 0.f, z ? step : 0.f}, engine::Space::World);
  }
};
