#pragma once
// The player's HUD: the pain vignette, the reticle and the hit marker, the health bar, the ammunition
// texts, the kill and head-shot banners, the rain toggle, and the level fade over all of it. It is
// built as a canvas root of `scene` and wired into the player's HUD references.

#include "platform/core/Scene.h"

class FPSPlayer;

namespace content {

void BuildPlayerHud(engine::Scene& scene, FPSPlayer& player);

} // namespace content
