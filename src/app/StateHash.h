#pragma once
// A digest of the game's state at the end of a run, for comparing runs: two runs with the same
// seed and input, and a recording with its replay, give the same digest.

#include <cstdint>
#include <string>

namespace engine {
class Engine;
class PreferenceStore;
} // namespace engine

namespace outpost {

// Hashes the stored keys and values, every active object's name and world position (to the
// millimetre, so float noise does not show) and the position of the random source.
uint64_t StateHash(engine::Engine& engine, const engine::PreferenceStore& prefs);
// The digest as 16 hex digits, as the report prints it.
std::string StateHashText(uint64_t hash);

} // namespace outpost
