#pragma once
// The on-screen controls of a level, so it plays by touch or mouse: the move stick in one bottom
// corner with a second fire button above it, the main fire button in the other corner with the
// smaller buttons in an arc above it, and a look area over the fire side. Each control is a round
// widget on the HUD canvas, so it scales with the screen like the rest of the UI, feeds the touch
// rig's names, and can be moved and resized in the HUD layout editor (keyed by the layout's name
// and the control's). The inverted layout mirrors left and right.

#include "platform/core/SceneObject.h"
#include "platform/ui/Sprite.h"

namespace content {

// Adds one layout's controls under `layout`, a panel filling a HUD canvas.
void BuildTouchControls(engine::SceneObject& layout, bool inverted);
// The round face every touch control and HUD action button wears.
engine::SpritePtr TouchDiscSprite();
// Lights a round UI button's face while it is pressed, as the touch controls light theirs.
void ShowPressedLikeTouchControls(engine::SceneObject& button);

} // namespace content
