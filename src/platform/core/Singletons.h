#pragma once
// The game's singletons (GameManager.Instance, SoundManager.instance, ...) register how to reset
// themselves here; the Engine resets them all when it goes, so every run and test starts clean.

#include <functional>

namespace engine::Singletons {

void Register(std::function<void()> reset);
void ResetAll();

} // namespace engine::Singletons
