#pragma once
// The on-screen controls of a level, so it plays by touch or mouse: the move stick in one bottom
// corner, the fire button in the other with the smaller buttons in an arc above it, and a look
// area over the fire side. Each control is a round widget on the HUD canvas, so it scales with the
// screen like the rest of the UI, and feeds the touch rig's names. The inverted layout mirrors
// left and right.

#include "platform/core/SceneObject.h"

namespace content {

// Adds one layout's controls under `layout`, a panel filling a HUD canvas.
void BuildTouchControls(engine::SceneObject& layout, bool inverted);

} // namespace content
