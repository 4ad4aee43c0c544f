#pragma once
// The game's main loop: one Engine, the store and the scenes, driven at a fixed step.

#include "app/Options.h"

namespace outpost {

// Runs the game until it quits or the frame budget is spent; returns the process exit code.
int RunGame(const Options& options);

} // namespace outpost
