#pragma once
// Deterministic noise for procedural textures: an integer hash, value noise, fractal sums and
// cellular distance. Lattices wrap every `period` cells, so a tile made of whole periods repeats
// without a seam. The same inputs give the same values on every run.

#include <glm/glm.hpp>

#include <cstdint>

namespace engine::noise {

// A well-mixed 32-bit hash of two lattice coordinates and a seed.
uint32_t Hash(int x, int y, uint32_t seed);
// The hash as a float in [0, 1).
float Random01(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1] at `p` (in lattice cells), wrapping every `period` cells.
float Value(glm::vec2 p, glm::ivec2 period, uint32_t seed);
// `octaves` of value noise, each at twice the frequency and half the weight of the one before,
// normalised to [0, 1].
float Fractal(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed);
// Distance from `p` to the nearest of one random point per cell, in cells (about 0 to 1).
float Cellular(glm::vec2 p, glm::ivec2 period, uint32_t seed);

} // namespace engine::noise
