#pragma once
// LineRenderer: a polyline drawn as a camera-facing ribbon, its width and colour blended from
// the first point to the last (bullet traces, aim lines).

#include "platform/render/RenderComponent.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class LineRenderer : public RenderComponent<LineRenderer> {
public:
  bool useWorldSpace = true; // points in world space, else local to the object
  float startWidth = 0.05f;
  float endWidth = 0.05f;
  glm::vec4 startColor{1};
  glm::vec4 endColor{1};

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(count, 0))); }
  // Sets a point; an index past the end is ignored.
  void SetPosition(int index, const glm::vec3& position);
  glm::vec3 GetPosition(int index) const;
  // A point in world space, whatever useWorldSpace says.
  glm::vec3 WorldPosition(int index) const;

private:
  std::vector<glm::vec3> positions_{glm::vec3(0), glm::vec3(0, 0, 1)};
};

} // namespace engine
