#pragma once
// What the two mode-wise placements share: the try-out override, the wave gate and the spawn of
// one enemy at a point.

#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <vector>

namespace placement {

// A scene set up to try one level: its own mode and level win over the menu's choice.
void ApplyTryOut(bool IsGamPLay, int levelNumber, int modeNumber);
// Whether the next wave may start: at once after AskForSpawn, otherwise once everyone spawned so
// far is dead and some are left to spawn. Never while the game is stopped or its result decided.
bool WaveGateOpen(bool spawnNextWave, int spawnCounter, int totaltoSspawn);
// Paused or decided: a wave under way holds its next spawn.
bool Holding();
// Spawns a uniformly chosen entry of `enemies` at the point's position with its rotation.
engine::SceneObject* SpawnEnemyAt(engine::Engine& engine, const std::vector<engine::Template>& enemies,
                                  const engine::SceneObject& point);
// The object two levels above the point (the mode container of a level's start point).
engine::SceneObject* Grandparent(const engine::SceneObject* point);

} // namespace placement
