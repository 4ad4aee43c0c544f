/*
 * Rebuilds the route from the direct children, in child order, and finds a point's index by object
 * identity rather than by position.
 */
#include "platform/kit/WaypointPath.h"

#include "platform/core/SceneObject.h"

namespace engine {

void WaypointPath::Refresh() {
  wayPoints_.clear();
  const Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) wayPoints_.emplace_back(&t.GetChild(i)->object());
}

int WaypointPath::IndexOf(const Transform& point) const {
  for (size_t i = 0; i < wayPoints_.size(); ++i)
    if (wayPoints_[i] == &point.object()) return static_cast<int>(i);
  return -1;
}

} // namespace engine
