/*
 * Moves its object through the place's views, each held for `hold` seconds, wrapping to the first
 * after the last.
 */
#include "content/EnvironmentTour.h"

#include "platform/core/Engine.h"

#include <cmath>

namespace content {

glm::vec3 LookAngles(const glm::vec3& from, const glm::vec3& at) {
  const glm::vec3 d = at - from;
  const float across = std::sqrt(d.x * d.x + d.z * d.z);
  // Positive pitch looks down and yaw 0 faces +Z: a target 10 m ahead and 10 m below gives (45, 0,
  // 0).
  return {glm::degrees(std::atan2(-d.y, across)), glm::degrees(std::atan2(d.x, d.z)), 0};
}

void EnvironmentTour::OnActivate() { Show(current_); }

void EnvironmentTour::OnFrame() {
  if (views.empty()) return;
  shown_ += engine().time().deltaTime;
  if (shown_ < hold) return;
  shown_ = 0;
  Show((current_ + 1) % static_cast<int>(views.size()));
}

void EnvironmentTour::Show(int index) {
  current_ = index;
  if (index >= static_cast<int>(views.size())) return;
  const EnvironmentView& v = views[index];
  transform().SetPosition(v.pos);
  transform().SetEulerAngles(LookAngles(v.pos, v.look));
}

} // namespace content
