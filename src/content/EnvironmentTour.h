#pragma once
// EnvironmentTour: on a camera; shows a place from each of its viewpoints in turn, `hold`
// seconds each, round and round (the viewer's way of looking at a place).

#include "content/EnvironmentData.h"
#include "platform/core/Component.h"

#include <vector>

namespace content {

class EnvironmentTour final : public engine::Component {
public:
  std::vector<EnvironmentView> views;
  float hold = 2; // seconds at each viewpoint

  void OnActivate() override;
  void OnFrame() override;
  int current() const { return current_; }

private:
  void Show(int index);
  int current_ = 0;
  float shown_ = 0;
};

// The camera's Euler angles (pitch down positive, yaw about +Y) looking from `from` at `at`.
glm::vec3 LookAngles(const glm::vec3& from, const glm::vec3& at);

} // namespace content
