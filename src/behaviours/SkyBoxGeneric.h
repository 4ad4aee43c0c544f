#pragma once
// SkyBoxGeneric: turns the sky. rotaionValue grows by the frame time and restarts at 360 (from 0
// with useSkyRestart, else from -360); the value goes to the sky material's float "_Rotation"
// (the scene's RenderSettings::skybox, which the renderer draws), and to onRotation's listeners.

#include "platform/core/Component.h"
#include "platform/core/Hooks.h"

class SkyBoxGeneric : public engine::Component {
public:
  bool useSkyRotation = false;
  bool useSkyRestart = false;
  float rotaionValue = 0;
  engine::Hooks<float> onRotation; // receives "_Rotation"

  void OnFrame() override;
};
