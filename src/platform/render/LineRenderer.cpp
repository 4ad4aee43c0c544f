/*
 * Bounds-checked access to a polyline's points, where reading outside the list gives the zero
 * vector, which WorldPosition turns into the object's own origin when points are local.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Transform.h"

namespace engine {

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : glm::vec3(0);
}

glm::vec3 LineRenderer::WorldPosition(int index) const {
  return useWorldSpace ? GetPosition(index) : transform().TransformPoint(GetPosition(index));
}

} // namespace engine
