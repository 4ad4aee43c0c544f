#pragma once
// LookController: on the look root (the main camera's parent, a child of the player object). Turns
// the player object about up by the input's lookX and pitches its own object by lookY, scaled by
// the stored sensitivity (and the held weapon's zoom sensitivity while aiming), within the pitch
// limits. Weapons add view climb to recoilX/recoilY: it is taken in quickly, then the view
// recovers from it. A dead player's stale look input is not taken.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <glm/glm.hpp>

class FPSPlayer;
class InputControl;

namespace engine {

class AimController;

class LookController : public Component {
public:
  float sensitivity = 4.5f; // degrees per look unit; read from the stored setting
  bool invertVertical = false;
  float minimumY = -85, maximumY = 85; // pitch limits, degrees
  bool dzAiming = false;               // deadzone aiming (the view turns only past the weapon's zone)
  float inputX = 0;                    // view yaw, degrees
  float inputY = 0;                    // view pitch, degrees, negative is down
  float recoilX = 0, recoilY = 0;      // view climb still to come, degrees (x yaw, y pitch)
  float recoilKickRate = 30;           // per second: share of the climb still to come taken in
  float recoilRecoveryRate = 5;        // per second: share of the taken climb given back

  // Reads the stored sensitivity again (after the settings change it).
  void ReapplySensitivity();
  // Degrees the view turned this frame (yaw, pitch), recoil included.
  glm::vec2 lookDelta() const { return lookDelta_; }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

private:
  void TakeRecoil(float dt);
  float Pitch() const; // the view's pitch: aim plus climb, within the limits

  Ref<FPSPlayer> player_;
  Ref<InputControl> input_;
  Ref<AimController> aim_;
  Ref<SceneObject> body_; // the player object it turns
  glm::vec2 climb_{0};    // climb taken in and not yet recovered (yaw, pitch)
  glm::vec2 lookDelta_{0};
};

} // namespace engine
