/*
 * Eases the rig's local rotation back to level late in each frame, so a turn given to it fades
 * out. OnCreate and OnDestroy keep the live list that Find searches in step with the rigs that
 * exist.
 */
#include "platform/kit/CameraRig.h"

#include "platform/core/Engine.h"
#include "platform/core/LiveComponents.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

CameraRig* CameraRig::Find(const Engine& engine) { return LiveComponents<CameraRig>::Of().Find(engine); }

void CameraRig::OnCreate() {
  LiveComponents<CameraRig>::Of().Add(*this);
  // A camera assigned beforehand is kept.
  if (!mainCamera) mainCamera = object().GetComponent<Camera>();
}

void CameraRig::OnDestroy() { LiveComponents<CameraRig>::Of().Remove(*this); }

void CameraRig::OnLateFrame() {
  const float dt = engine().time().deltaTime;
  if (dt <= 0) return;
  const glm::quat level(1, 0, 0, 0), now = transform().localRotation();
  if (now == level) return;
  // Close enough is level: the camera stops moving rather than creeping forever.
  const bool settled = std::abs(glm::dot(now, level)) > 0.9999999f;
  transform().SetLocalRotation(settled ? level : glm::slerp(now, level, std::clamp(rotationRecovery * dt, 0.f, 1.f)));
}

} // namespace engine
