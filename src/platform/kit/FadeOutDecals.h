#pragma once
// FadeOutDecals: on each pooled bullet mark. A mark stays opaque for `markDuration` seconds,
// fades out over one second, and once `markDuration` more seconds have passed its container goes
// back under the object pool, inactive, to be handed out again.
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include <glm/glm.hpp>

namespace engine {

class MeshRenderer;
class SceneObject;

class FadeOutDecals : public Component {
public:
  int markDuration = 10; // seconds

  // Restarts the mark: opaque again, its clock from now.
  void InitializeDecal();

  float alpha() const { return tempColor.a; }
  MeshRenderer* renderer() const { return RendererComponent; }

  void OnCreate() override;
  void OnLateFrame() override;

private:
  double startTime = 0; // when the fade begins
  MeshRenderer* RendererComponent = nullptr;
  glm::vec4 tempColor{1};
  SceneObject* parentObj = nullptr;   // the pooled container
  Transform* poolTransform = nullptr; // where the container waits while unused
};

} // namespace engine
