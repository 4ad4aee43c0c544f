#pragma once
// BloodRotaionHelper: the blood-splash marker on the HUD that points toward whoever hit the
// player and fades out. Its marker image turns about the screen's forward axis; because the HUD
// draws rectangles upright, the marker also stands on a ring around the centre at that angle, so
// it reads as an edge arrow: straight up for an attacker ahead, down for one behind.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Image;
class RectTransform;
class Transform;
} // namespace engine

namespace enemies {

class BloodRotaionHelper : public engine::Component {
public:
  engine::Ref<engine::RectTransform> rotateAbleImage; // the marker
  engine::Ref<engine::Image> FadeImage;               // whose alpha fades
  float rotationOffSet = 0.1f;                        // not read
  float stayDuration = 1;                             // seconds of fade after a hit
  float ringRadius = 230;                             // canvas units from the centre

  // Points the marker at `targeted` as seen from the main camera and fades it out.
  void BloodRotate(const engine::Transform* directionFwr, const engine::Transform* targeted);
  // Points the marker by a rotation's yaw and fades it out.
  void BloodRotate(const glm::quat& roationANgle);
  void FadeIn(float timeDealy);
  void FadeOut(float timeDealy);
  // The yaw of the rotation turning `fromDir` into `toDir`, degrees in (-180, 180].
  static float CalculateAngle180_v3(const glm::vec3& fromDir, const glm::vec3& toDir);
  engine::Sequence FadeTo(float aValue, float aTime);

  // The marker's angle on the screen, degrees counter-clockwise from the right (90: up).
  float markerAngle() const { return angle_; }

private:
  void Show();
  void SetAngle(float degrees);
  float angle_ = 90;
};

} // namespace enemies
