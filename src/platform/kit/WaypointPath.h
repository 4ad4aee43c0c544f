#pragma once
// WaypointPath: a patrol route, the ordered points of its children (first child first). Scenes
// place the points as children; Refresh() reads them again after children are added or removed.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <vector>

namespace engine {

class WaypointPath : public Component {
public:
  // The points in order, as of the last Refresh (points destroyed since read empty).
  const std::vector<Ref<SceneObject>>& wayPoints() const { return wayPoints_; }
  int count() const { return static_cast<int>(wayPoints_.size()); }
  // The index of `point` among the points, or -1.
  int IndexOf(const Transform& point) const;
  void Refresh();

  void OnCreate() override { Refresh(); }

private:
  std::vector<Ref<SceneObject>> wayPoints_;
};

} // namespace engine
