#pragma once
// WeaponMount: on the mount object under the main camera. Its child `childTransform` is the pivot
// the weapons hang under; its forward is the held weapon's forward. Each frame the mount bobs the
// pivot with the player's steps and sways it behind the turning view (and breathes a little when
// still), scaled by the held weapon's bob and sway values for the stance; the aim controller
// poses the mount object itself. It hands itself to the player as WeaponPivotComponent.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <glm/glm.hpp>

class FPSPlayer;
class WeaponBehavior;

namespace engine {

class AimController;
class LookController;
class MovementController;

class WeaponMount : public Component {
public:
  Ref<SceneObject> childTransform; // the pivot the weapons hang under
  glm::vec3 animOffsetTarg{0};     // extra yaw (y) and roll (z) the weapon's angles follow
  bool deadzoneZooming = false;    // aiming while the look is deadzone aiming

  // Step bob: one cycle every two strides; amplitudes at walking speed.
  float bobCycleLength = 2.4f;              // metres walked per bob cycle
  glm::vec3 bobPosition{0.012f, 0.009f, 0}; // metres: sideways, down
  glm::vec3 bobAngles{0.9f, 0.7f, 1.1f};    // degrees: pitch, yaw, roll
  float sprintBobScale = 1.8f, zoomBobScale = 0.15f;
  float bobBlendSpeed = 6; // per second, in and out of the bob
  // Sway: degrees of lag per degree per second the view turns, its limit and how fast it follows.
  float swayAmount = 0.012f, swayLimit = 5, swaySpeed = 10;
  float zoomSwayScale = 0.3f;
  float idleSwayAngle = 0.25f, idleSwaySpeed = 1.3f; // breathing: degrees, radians per second

  void OnCreate() override;
  void OnFrame() override;

private:
  void Bob(const WeaponBehavior& w, float dt, glm::vec3& position, glm::vec3& angles);
  glm::vec3 Sway(const WeaponBehavior& w, float dt);

  Ref<FPSPlayer> player_;
  Ref<MovementController> movement_;
  Ref<LookController> look_;
  Ref<AimController> aim_;
  float phase_ = 0, bobWeight_ = 0, breath_ = 0;
  glm::vec2 sway_{0};
};

} // namespace engine
