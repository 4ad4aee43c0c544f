#pragma once
// AimController: on the player object. While the player aims (FPSPlayer.zoomed with a weapon that
// aims rather than blocks) it blends the camera's field of view to the held weapon's zoomFOV and
// gives the look its zoomSensitivity; and it eases the weapon mount to the held weapon's pose for
// the moment: hip, sights, sprint, crouch, walking.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <glm/glm.hpp>

class FPSPlayer;
class WeaponBehavior;

namespace engine {

class Camera;
class MovementController;
class WeaponMount;

class AimController : public Component {
public:
  int zoomMode = 2;       // 0 hold to aim, 1 toggle, 2 both (a tap toggles, a hold aims while held)
  bool reloading = false; // the reload flag the weapons share with the aim
  float climbMove = 0;    // extra drop of the pose while climbing, metres
  float side = 0;         // sideways sway share for the weapon roll
  glm::vec3 weapAngleBobAmt{1};
  float zoomFovSpeed = 10; // per second: share of the field-of-view gap closed
  float poseSpeed = 12;    // per second: share of the pose gap closed

  // The look's sensitivity factor now: the held weapon's zoom sensitivity while aiming, else 1.
  float lookSensitivity() const;
  // Aiming down the sights (zoomed with a weapon whose zoom is not a block).
  bool aiming() const;

  void OnFirstFrame() override;
  void OnFrame() override;

private:
  WeaponBehavior* Held() const;
  glm::vec3 PoseTarget(const WeaponBehavior& w) const;

  Ref<FPSPlayer> player_;
  Ref<MovementController> movement_;
  Ref<Camera> camera_;
  Ref<SceneObject> mount_;
  float baseFieldOfView_ = 65;
  glm::vec3 mountHome_{0};
  glm::vec3 pose_{0};
};

} // namespace engine
