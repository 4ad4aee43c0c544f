/*
 * Tests single points against an image's partial fill, and finds the RectTransform on a graphic's
 * own object.
 */
#include "platform/ui/Image.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

RectTransform* Graphic::rectTransform() const { return object().GetComponent<RectTransform>(); }

bool Image::FillCovers(glm::vec2 uv) const {
  if (type != ImageType::Filled) return true;
  const float amount = std::clamp(fillAmount, 0.f, 1.f);
  // The comparisons below include their edge, so an empty fill would otherwise still cover uv.x =
  // 0.
  if (amount <= 0) return false;
  if (amount >= 1) return true;
  switch (fillMethod) {
  case FillMethod::Horizontal:
    return fillOrigin == 1 ? uv.x >= 1 - amount : uv.x <= amount;
  case FillMethod::Vertical:
    return fillOrigin == 1 ? uv.y >= 1 - amount : uv.y <= amount;
  case FillMethod::Radial360: {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    static constexpr float kOriginAngle[4] = {-kTurn / 4, 0, kTurn / 4, kTurn / 2}; // bottom, right, top, left
    const float angle = std::atan2(uv.y - 0.5f, uv.x - 0.5f);
    const float from = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    // The added turns keep fmod's argument positive, as its result takes the sign of its input.
    // Clockwise from the top, a point to the right has swept a quarter turn, so it is covered once
    // fillAmount passes 0.25.
    const float swept = std::fmod((fillClockwise ? from - angle : angle - from) + 2 * kTurn, kTurn);
    return swept <= amount * kTurn;
  }
  }
  return true;
}

} // namespace engine
