#pragma once
// The alternate main menu scene ("MainMenuAlt"): the camp behind a single screen of solo and
// squad play, bought health, sound, story, settings, rating and exit, reached when the player
// picks it in the settings.

#include "platform/core/Scene.h"

namespace content {

void BuildMainMenuAltScene(engine::SceneBuild& build);

} // namespace content
