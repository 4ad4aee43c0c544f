#pragma once
// Moving a highlight marker onto another widget, whatever their parents.

#include "platform/core/SceneObject.h"

namespace menus {

// Centres `marker` on `target` (both UI widgets) as laid out now.
void MoveOnto(engine::SceneObject& marker, const engine::SceneObject& target);

} // namespace menus
