#pragma once
// CameraRig: on the main camera (first person). It names the player object and the weapon object
// for every piece that looks the player up, and after all updates eases the camera's own local
// rotation back to level, so the pain jolt and the weapons' kick (which turn it) always recover.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace engine {

class Camera;
class Engine;

class CameraRig : public Component {
public:
  Ref<SceneObject> playerObj; // the player object
  Ref<SceneObject> weaponObj; // the object carrying the weapon inventory
  Ref<Camera> mainCamera;     // the camera on this object (found when not set)
  bool thirdPersonActive = false;
  bool rotating = false;                       // a camera move that forbids firing is under way
  float zoomDistance = 0, currentDistance = 0; // third-person camera distances
  float rotationRecovery = 8;                  // per second: share of a jolt or kick given back

  // The rig of the running scene (as FindObjectOfType finds it), without a walk of the scene: a
  // hit on the player and every fighter's activation look it up.
  static CameraRig* Find(const Engine& engine);

  void OnCreate() override;
  void OnDestroy() override;
  void OnLateFrame() override;
};

} // namespace engine
