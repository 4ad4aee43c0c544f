/*
 * Repeatable noise that tiles: cell coordinates are wrapped by `period` before hashing, so
 * opposite edges meet. Value blends random cell corners, Fractal sums octaves of Value, and
 * Cellular measures the distance to the nearest scattered point. Periods must be at least 1.
 */
#include "platform/render/Noise.h"

#include <algorithm>

namespace engine::noise {

namespace {

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

int Wrap(int i, int period) {
  // The remainder takes the sign of i, so -1 with period 4 gives -1 and then 3.
  const int m = i % period;
  return m < 0 ? m + period : m;
}

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

} // namespace

uint32_t Hash(int x, int y, uint32_t seed) {
  return Mix(static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu);
}

// The 24 bits kept fit a float exactly, so the result stays below 1.
float Random01(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) >> 8) * (1.f / 16777216.f); }

float Value(glm::vec2 p, glm::ivec2 period, uint32_t seed) {
  const glm::vec2 cell = glm::floor(p);
  const glm::vec2 f = p - cell;
  const int x0 = Wrap(static_cast<int>(cell.x), period.x), y0 = Wrap(static_cast<int>(cell.y), period.y);
  const int x1 = Wrap(x0 + 1, period.x), y1 = Wrap(y0 + 1, period.y);
  const float a = Random01(x0, y0, seed), b = Random01(x1, y0, seed);
  const float c = Random01(x0, y1, seed), d = Random01(x1, y1, seed);
  const float u = Fade(f.x), v = Fade(f.y);
  return glm::mix(glm::mix(a, b, u), glm::mix(c, d, u), v);
}

float Fractal(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed) {
  float sum = 0, weight = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += Value(p, period, seed + static_cast<uint32_t>(i) * 1013u) * weight;
    total += weight;
    weight *= 0.5f;
    p *= 2.f;
    // Doubling the period along with the position keeps every octave tiling over the same span.
    period *= 2;
  }
  return sum / total;
}

float Cellular(glm::vec2 p, glm::ivec2 period, uint32_t seed) {
  const glm::ivec2 cell(glm::floor(p));
  float best = 4;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const glm::ivec2 n = cell + glm::ivec2(dx, dy);
      const int wx = Wrap(n.x, period.x), wy = Wrap(n.y, period.y);
      // The hash uses the wrapped cell but the position the unwrapped one, so distances stay right
      // across the tile's border.
      const glm::vec2 point = glm::vec2(n) + glm::vec2(Random01(wx, wy, seed), Random01(wx, wy, seed ^ 0x5bd1e995u));
      best = std::min(best, glm::distance(p, point));
    }
  return best;
}

} // namespace engine::noise
