/*
 * Paints tiling textures on the CPU from small recipes and shares the results through a
 * process-wide store. A request is hashed and looked up in memory, then in the optional disk
 * folder, and is painted only when both miss. Painting maps each pixel centre to metres on the
 * tile and calls one pattern function, which returns a colour and a height that become the RGBA
 * bytes. The pattern functions keep no state, which is what lets rows be painted on several
 * threads. The store is the only shared mutable state, and its mutex is held for lookups and
 * inserts but not while painting.
 */
#include "platform/render/ProceduralTexture.h"

#include "platform/core/Log.h"
#include "platform/render/Noise.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <bit>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine {

namespace {

// Bump this whenever a generator paints differently, so disk caches made before are not reused.
constexpr uint32_t kGeneratorVersion = 1;
constexpr float kTwoPi = 6.2831853f;
// Counts the calling thread, so at most three helpers are started.
constexpr int kMaxPaintThreads = 4;

// Values may stray outside 0..1, as when a brightness factor passes 1; they are clamped only when
// written as bytes.
struct Texel {
  glm::vec3 rgb;
  float height; // 0 low, 1 high
};

// What a pattern paints with: the recipe and noise that wraps with the tile.
struct Canvas {
  // A reference, so the recipe must outlive the canvas. GenerateTexture keeps its corrected copy
  // in a local for this.
  const TextureRecipe& recipe;
  glm::vec2 tile;

  glm::vec3 Color(int i) const { return recipe.colors[i]; }
  // Salts separate the noise layers of one pattern. The multiplier keeps neighbouring recipe seeds
  // apart: seeds 11 and 12 start at 87109 and 95028, far beyond the small salts used here.
  uint32_t Seed(uint32_t salt) const { return recipe.seed * 7919u + salt; }
  // Lattice cells per tile, rounded to a whole number so the noise meets itself at the edges. A
  // 0.92 m tile at 40 cells per metre gives 36.8, so 37 cells. At least 1, since a coarse
  // frequency on a small tile would round to 0.
  glm::ivec2 Period(glm::vec2 perMetre) const {
    return glm::max(glm::ivec2(glm::round(tile * perMetre)), glm::ivec2(1));
  }
  // Fractal noise with about `perMetre` lattice cells per metre (across, up).
  float Fbm(glm::vec2 m, glm::vec2 perMetre, int octaves, uint32_t salt) const {
    const glm::ivec2 period = Period(perMetre);
    // Dividing by the tile and multiplying by the period stretches the lattice slightly, so that
    // the far edge lands exactly on a whole period.
    return noise::Fractal(m / tile * glm::vec2(period), period, octaves, Seed(salt));
  }
  float Fbm(glm::vec2 m, float perMetre, int octaves, uint32_t salt) const {
    return Fbm(m, glm::vec2(perMetre), octaves, salt);
  }
  // Distance in cells to the nearest random point, about `perMetre` cells per metre.
  float Cells(glm::vec2 m, float perMetre, uint32_t salt) const {
    const glm::ivec2 period = Period(glm::vec2(perMetre));
    return noise::Cellular(m / tile * glm::vec2(period), period, Seed(salt));
  }
  float Random(glm::ivec2 cell, uint32_t salt) const { return noise::Random01(cell.x, cell.y, Seed(salt)); }
  // How many repeats of `pitch` fit the tile (at least one each way, rows even when `evenRows`).
  glm::ivec2 Fit(glm::vec2 pitch, bool evenRows = false) const {
    glm::ivec2 n = glm::max(glm::ivec2(glm::round(tile / pitch)), glm::ivec2(1));
    // Rows are shifted by turns, so an odd count would put two unshifted rows together where tiles
    // meet. Three rows become four.
    if (evenRows && n.y % 2) ++n.y;
    return n;
  }
  // Metres covered by one pixel, for soft edges that do not alias.
  float Pixel() const { return std::max(tile.x, tile.y) / static_cast<float>(recipe.size); }
};

// Needs edge0 below edge1, as smoothstep is undefined otherwise. Callers write 1 - Smooth(...) for
// a falling edge instead of swapping the edges.
float Smooth(float edge0, float edge1, float x) { return glm::smoothstep(edge0, edge1, x); }

// Bricks and blocks: which unit a point is on, and how far it is from the nearest joint.
struct BondCell {
  glm::ivec2 index;
  float joint; // metres to the closest unit edge
};

// Shifts odd rows by half a unit and wraps what passes the right edge, so a unit cut by the tile's
// side keeps one index on both halves. With 4 x 12 units on a 0.92 x 0.96 tile, the point (0.9,
// 0.1) is in row 1; its x becomes 1.015, wraps to 0.095 and falls in column 0, with the closest
// edge 0.02 m away.
BondCell RunningBond(glm::vec2 m, glm::vec2 tile, glm::ivec2 count) {
  const glm::vec2 pitch = tile / glm::vec2(count);
  const int row = static_cast<int>(std::floor(m.y / pitch.y));
  float x = m.x + ((row & 1) ? pitch.x * 0.5f : 0.f);
  if (x >= tile.x) x -= tile.x;
  const int col = static_cast<int>(std::floor(x / pitch.x));
  const glm::vec2 local(x - static_cast<float>(col) * pitch.x, m.y - static_cast<float>(row) * pitch.y);
  const glm::vec2 edge = glm::min(local, pitch - local);
  // The remainders keep the index in range should rounding push a point at the far edge into the
  // next unit.
  return {{col % count.x, row % count.y}, std::min(edge.x, edge.y)};
}

Texel Masonry(const Canvas& c, glm::vec2 m, glm::vec2 unit, float halfJoint, float grainPerMetre) {
  const BondCell cell = RunningBond(m, c.tile, c.Fit(unit, true));
  const float grain = c.Fbm(m, grainPerMetre, 4, 1);
  const float face = Smooth(halfJoint - c.Pixel() * 0.5f, halfJoint + c.Pixel(), cell.joint);
  const float rounded = Smooth(halfJoint, halfJoint + 0.012f, cell.joint);
  const glm::vec3 unitColor =
      glm::mix(c.Color(0), c.Color(1), c.Random(cell.index, 2)) * (0.8f + 0.35f * grain) * (0.85f + 0.15f * rounded);
  const glm::vec3 mortar = c.Color(2) * (0.85f + 0.25f * c.Fbm(m, 90, 2, 3));
  return {glm::mix(mortar, unitColor, face), face * (0.6f + 0.25f * rounded + 0.15f * grain)};
}

Texel PaintNoise(const Canvas& c, glm::vec2 m) {
  const float patches = Smooth(0.35f, 0.75f, c.Fbm(m, 1, 6, 1));
  const float fine = c.Fbm(m, 20, 3, 2);
  const float speck = 1 - Smooth(0.05f, 0.1f, c.Cells(m, 30, 3));
  glm::vec3 rgb = glm::mix(c.Color(0), c.Color(1), patches) * (0.88f + 0.24f * fine);
  // The coarse noise decides where specks show, which gathers them in areas instead of spreading
  // them evenly.
  rgb = glm::mix(rgb, c.Color(2), speck * (c.Fbm(m, 3, 2, 4) > 0.5f ? 0.8f : 0.f));
  return {rgb, 0.4f * patches + 0.4f * fine + 0.2f * speck};
}

Texel PaintPlanks(const Canvas& c, glm::vec2 m) {
  const glm::ivec2 rows = c.Fit({c.tile.x, 0.15f});
  const float boardHeight = c.tile.y / static_cast<float>(rows.y);
  const int row = static_cast<int>(std::floor(m.y / boardHeight));
  // Two boards a row, their ends shifted by a random amount per row.
  const float shift = c.Random({row, 0}, 1) * c.tile.x, length = c.tile.x * 0.5f;
  // `along` is the position on the current board. The board number comes from wrapping over the
  // whole tile, so a board crossing the tile's side keeps its tint: on a 2.4 m tile shifted by
  // 0.5, x = 2.3 and x = 0 are both on board 0.
  const float along = std::fmod(m.x + shift, length);
  const int board = static_cast<int>(std::floor(std::fmod(m.x + shift, c.tile.x) / length));
  const float across = m.y - static_cast<float>(row) * boardHeight;
  const float gap = std::min({along, length - along, across, boardHeight - across});
  const float face = Smooth(0.003f, 0.003f + c.Pixel(), gap);
  const glm::vec2 perMetre(2, 12);
  const glm::ivec2 period = c.Period(perMetre);
  const float warp = c.Fbm(m, perMetre, 4, 2);
  // A whole number of waves fits the tile height: 1.2 m at 12 cells per metre rounds to 14 cells,
  // giving 84 grain lines. The warp bends them by up to four waves, and because it wraps too, the
  // lines still join at the edges.
  const float lines = 0.5f + 0.5f * std::sin(kTwoPi * (m.y / c.tile.y * static_cast<float>(period.y * 6) + 4 * warp));
  const float tint = c.Random({board, row}, 3);
  const glm::vec3 wood = glm::mix(c.Color(0), c.Color(1), 0.45f * lines + 0.25f * tint) * (0.85f + 0.25f * warp);
  return {glm::mix(c.Color(2), wood, face), face * (0.75f + 0.15f * lines + 0.1f * warp)};
}

Texel PaintCorrugated(const Canvas& c, glm::vec2 m) {
  // The 0.608 m tile holds 8 ridges of 0.076 m. A whole count lets the cosine end where it began.
  const int ridges = c.Fit({0.076f, c.tile.y}).x;
  const float s = std::cos(kTwoPi * m.x / c.tile.x * static_cast<float>(ridges));
  // Many cells across and few up stretch the noise into vertical streaks that run along the
  // ridges.
  const float streaks = c.Fbm(m, {24, 1.5f}, 4, 1);
  const float rust = Smooth(0.58f, 0.72f, c.Fbm(m, 3, 5, 2) * 0.8f + c.Fbm(m, {20, 2}, 3, 3) * 0.2f);
  glm::vec3 rgb = glm::mix(c.Color(0), c.Color(1), Smooth(0.4f, 0.7f, streaks)) * (0.85f + 0.15f * s);
  rgb = glm::mix(rgb, c.Color(2) * (0.8f + 0.4f * streaks), rust);
  return {rgb, 0.5f + 0.5f * s};
}

Texel PaintCamoNet(const Canvas& c, glm::vec2 m) {
  // Moves the sample point by up to 0.075 m each way before reading the blotch noise, which
  // roughens the outlines. Both offsets come from wrapping noise, so the blotches still tile.
  const glm::vec2 w = m + 0.15f * glm::vec2(c.Fbm(m, 6, 3, 1) - 0.5f, c.Fbm(m, 6, 3, 2) - 0.5f);
  const float blotch = c.Fbm(w, 2, 4, 3);
  glm::vec3 rgb = blotch < 0.45f ? c.Color(0) : blotch < 0.57f ? c.Color(1) : c.Color(2);
  // Diagonal cords 10 cm apart; the holes between them show the dark underneath.
  const float cells = static_cast<float>(c.Fit({0.1f, 0.1f}).x) / c.tile.x;
  // Each distance is 0 at the middle of a cord and 0.5 halfway between two cords. Crossing a 2 x 2
  // m tile in either direction adds 20 whole cells, so the cords meet at the edges.
  const float d1 = std::abs(glm::fract((m.x + m.y) * cells) - 0.5f),
              d2 = std::abs(glm::fract((m.x - m.y) * cells) - 0.5f);
  const float cord = 1 - Smooth(0.04f, 0.09f, std::min(d1, d2));
  const float garnish = Smooth(0.25f, 0.45f, c.Cells(m, 18, 4));
  // The darkening applies only off the cords: `1 - cord` removes it where a cord covers the hole.
  rgb *= (0.75f + 0.3f * c.Fbm(m, 30, 2, 5)) * (1 - 0.45f * garnish * (1 - cord));
  return {rgb * (1 - 0.2f * cord), 0.5f + 0.5f * cord - 0.3f * garnish};
}

Texel PaintSand(const Canvas& c, glm::vec2 m) {
  const int waves = c.Fit({c.tile.x, 0.11f}).y;
  // 36 whole waves fit a 4 m tile at a pitch near 0.11 m. The noise shifts the phase by up to 2.5
  // waves, so the ripples wander instead of running straight.
  const float phase = m.y / c.tile.y * static_cast<float>(waves) + 2.5f * c.Fbm(m, 0.75f, 3, 1);
  // The power narrows the crests and widens the troughs: a midpoint of 0.5 drops to about 0.35.
  const float ripple = std::pow(0.5f + 0.5f * std::sin(kTwoPi * phase), 1.5f);
  const float tone = c.Fbm(m, 1.5f, 5, 2);
  const float pebble = (1 - Smooth(0.06f, 0.1f, c.Cells(m, 10, 3))) * (c.Fbm(m, 2, 2, 4) > 0.55f ? 1.f : 0.f);
  glm::vec3 rgb =
      glm::mix(c.Color(0), c.Color(1), 0.7f * tone + 0.35f * (1 - ripple)) * (0.94f + 0.1f * c.Fbm(m, 40, 2, 5));
  rgb = glm::mix(rgb, c.Color(2), pebble);
  return {rgb, 0.55f * ripple + 0.3f * tone + 0.15f * pebble};
}

Texel PaintConcrete(const Canvas& c, glm::vec2 m) {
  const float tone = c.Fbm(m, 6, 5, 1);
  const float stain = Smooth(0.55f, 0.75f, c.Fbm(m, 0.8f, 4, 2));
  // The random draw is per square of 1/90 m and drops about half of the pores. On a 2.4 m tile
  // those squares match the 216 cells of the point lattice.
  const float pore =
      (1 - Smooth(0.05f, 0.12f, c.Cells(m, 90, 3))) * (c.Random({int(m.x * 90), int(m.y * 90)}, 4) > 0.5f);
  // Darkens and lowers a 4 mm strip inside each edge, so neighbouring tiles together show an 8 mm
  // slab joint.
  const float joint = Smooth(0.004f, 0.004f + c.Pixel(), std::min({m.x, c.tile.x - m.x, m.y, c.tile.y - m.y}));
  glm::vec3 rgb = glm::mix(c.Color(0) * (0.88f + 0.22f * tone), c.Color(1), stain * 0.6f);
  rgb = glm::mix(rgb, c.Color(2), pore * 0.8f) * (0.55f + 0.45f * joint);
  return {rgb, (0.5f + 0.3f * tone - 0.3f * pore) * joint};
}

Texel PaintRoad(const Canvas& c, glm::vec2 m) {
  glm::vec3 rgb = c.Color(0) * (0.82f + 0.3f * c.Fbm(m, 4, 5, 1)) * (0.9f + 0.15f * c.Fbm(m, 0.5f, 3, 2));
  const float stone = 1 - Smooth(0.1f, 0.2f, c.Cells(m, 110, 3));
  rgb = glm::mix(rgb, c.Color(1), stone * 0.6f);
  // The road's centre is the tile's edge (object x = 0); its sides are the tile's middle (x = +-4).
  const float aa = c.Pixel();
  // Both are distances in metres. Taking the smaller of the two sides makes the centre line
  // continue across the tile's edge, with half its width painted on each side.
  const float fromCentre = std::min(m.x, c.tile.x - m.x), fromSide = std::abs(m.x - c.tile.x * 0.5f);
  // On a 12 m tile the pattern repeats every 6 m, painted for the first 3 m. The fraction counts
  // repeats and not metres, hence aa / 6 for a fade of one pixel. The line is 0.06 m wide on
  // either side of the centre.
  const float dash = (1 - Smooth(0.06f, 0.06f + aa, fromCentre)) *
                     (1 - Smooth(0.5f - aa / 6.f, 0.5f, glm::fract(m.y / c.tile.y * 2.f)));
  const float edge = Smooth(0.2f, 0.2f + aa, fromSide) * (1 - Smooth(0.32f, 0.32f + aa, fromSide));
  // Wears the lines away where the noise is low; paint that is gone also adds no height.
  const float paint = std::max(dash, edge) * Smooth(0.25f, 0.45f, c.Fbm(m, 6, 3, 4));
  rgb = glm::mix(rgb, c.Color(2), paint * 0.9f);
  return {rgb, 0.4f + 0.3f * stone + 0.2f * paint};
}

Texel PaintRust(const Canvas& c, glm::vec2 m) {
  const float tone = c.Fbm(m, 5, 5, 1);
  const float pit = 1 - Smooth(0.04f, 0.14f, c.Cells(m, 40, 2));
  // The narrow threshold leaves flakes with crisp edges, which also stand higher than the rust
  // around them.
  const float paint = Smooth(0.64f, 0.68f, c.Fbm(m, 3, 4, 3));
  glm::vec3 rgb = glm::mix(c.Color(0), c.Color(1), tone) * (1 - 0.4f * pit);
  rgb = glm::mix(rgb, c.Color(2) * (0.9f + 0.2f * tone), paint);
  return {rgb, 0.45f + 0.25f * tone - 0.3f * pit + 0.3f * paint};
}

Texel PaintCamo(const Canvas& c, glm::vec2 m) {
  const glm::vec2 w = m + 0.05f * glm::vec2(c.Fbm(m, 12, 3, 1) - 0.5f, c.Fbm(m, 12, 3, 2) - 0.5f);
  // Two independent layers with nearly hard edges. The second is mixed over the first, so colour 2
  // covers colour 1 where they overlap.
  const float a = Smooth(0.49f, 0.52f, c.Fbm(w, 6, 4, 3)), b = Smooth(0.55f, 0.58f, c.Fbm(w, 7, 4, 4));
  glm::vec3 rgb = glm::mix(glm::mix(c.Color(0), c.Color(1), a), c.Color(2), b);
  const float weave = c.Fbm(m, 160, 1, 5);
  return {rgb * (0.92f + 0.12f * weave), weave};
}

Texel PaintCanvas(const Canvas& c, glm::vec2 m) {
  const glm::ivec2 threads = c.Fit({0.006f, 0.006f});
  const glm::vec2 t = m / c.tile * glm::vec2(threads);
  // The product of two sines makes a checkerboard of highs and lows, like threads passing over and
  // under. With 83 threads on 256 pixels, one repeat is about three pixels wide.
  const float weave = 0.5f + 0.5f * std::sin(kTwoPi * t.x) * std::sin(kTwoPi * t.y);
  const float dirt = Smooth(0.5f, 0.8f, c.Fbm(m, 2, 5, 1));
  glm::vec3 rgb = glm::mix(c.Color(1), c.Color(0), 0.6f + 0.4f * weave) * (0.9f + 0.15f * c.Fbm(m, 8, 3, 2));
  return {glm::mix(rgb, c.Color(2), dirt * 0.6f), weave};
}

Texel PaintPlaster(const Canvas& c, glm::vec2 m) {
  const glm::vec2 w = m + 0.2f * glm::vec2(c.Fbm(m, 2, 3, 1), c.Fbm(m, 2, 3, 2));
  const float trowel = c.Fbm(w, 3, 5, 3);
  const float dirt = Smooth(0.58f, 0.8f, c.Fbm(m, 0.7f, 4, 4));
  // A crack follows the contour where the noise crosses 0.5: full within 0.004 of it and gone at
  // 0.012. The second noise confines cracks to a few patches.
  const float crack =
      (1 - Smooth(0.004f, 0.012f, std::abs(c.Fbm(m, 1.5f, 5, 5) - 0.5f))) * Smooth(0.66f, 0.72f, c.Fbm(m, 1, 3, 6));
  glm::vec3 rgb = c.Color(0) * (0.92f + 0.12f * trowel);
  rgb = glm::mix(glm::mix(rgb, c.Color(1), dirt * 0.5f), c.Color(2), crack);
  return {rgb, 0.6f + 0.4f * trowel - 0.5f * crack};
}

Texel PaintRoofTiles(const Canvas& c, glm::vec2 m) {
  const glm::ivec2 count = c.Fit({0.2f, 0.25f});
  const glm::vec2 pitch = c.tile / glm::vec2(count);
  const glm::ivec2 cell(glm::floor(m / pitch));
  const glm::vec2 local = m - glm::vec2(cell) * pitch;
  const float arch = std::sin(3.1415927f * local.x / pitch.x); // round across the tile
  const float lip = Smooth(0.0f, 0.035f, local.y);             // the tile above overlaps here
  const float tint = c.Random(cell % count, 1);
  glm::vec3 rgb = glm::mix(c.Color(0), c.Color(1), tint) * (0.7f + 0.35f * arch) * (0.9f + 0.15f * c.Fbm(m, 12, 3, 2));
  // At least 30% of the tile's own colour remains in the shadow, even at the edges where the arch
  // is 0.
  rgb = glm::mix(c.Color(2), rgb, glm::min(lip, Smooth(0.0f, 0.25f, arch)) * 0.7f + 0.3f);
  // Each tile rises along its length and drops at the next row: on the ridge from 1 at the top
  // edge to 0.3 where the next tile starts, which gives the overlap its step.
  return {rgb, 0.75f * arch * (0.4f + 0.6f * local.y / pitch.y) + 0.25f * lip};
}

// Distance from a point to the nearest of a few random scratches, with the tile wrapping.
float ScratchDistance(const Canvas& c, glm::vec2 m) {
  // Starts far beyond any real distance, so the first scratch always replaces it.
  float best = 1e9f;
  for (int k = 0; k < 14; ++k) {
    // Each scratch is derived from its number alone, so every pixel sees the same fourteen without
    // storing them.
    const glm::vec2 start = glm::vec2(c.Random({k, 0}, 7), c.Random({k, 1}, 7)) * c.tile;
    const float angle = c.Random({k, 2}, 7) * kTwoPi, length = (0.1f + 0.3f * c.Random({k, 3}, 7)) * c.tile.x;
    const glm::vec2 dir(std::cos(angle), std::sin(angle));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        // Tests the point against the nine neighbouring copies of the tile, so a scratch leaving
        // one side continues on the other. One ring is enough on the square gunmetal tile, as a
        // scratch is shorter than 0.4 of its width.
        const glm::vec2 p = m + glm::vec2(dx, dy) * c.tile - start;
        // Projects onto the scratch and clamps to its ends, giving the distance to a segment and
        // not to an endless line.
        const float t = glm::clamp(glm::dot(p, dir), 0.f, length);
        best = std::min(best, glm::length(p - dir * t));
      }
  }
  return best;
}

Texel PaintGunmetal(const Canvas& c, glm::vec2 m) {
  // On a 0.3 m tile this makes 2 cells across and 90 up, which draws the noise out into fine
  // horizontal brushing.
  const float brushed = c.Fbm(m, {6, 300}, 2, 1);
  const float mottle = c.Fbm(m, 10, 4, 2);
  const float scratch = 1 - Smooth(0.0002f, 0.0002f + c.Pixel(), ScratchDistance(c, m));
  glm::vec3 rgb = glm::mix(c.Color(0), c.Color(1), 0.5f * brushed + 0.3f * mottle);
  rgb = glm::mix(rgb, c.Color(2), scratch * 0.45f);
  return {rgb, 0.5f + 0.3f * brushed - 0.3f * scratch};
}

Texel PaintWoodGrain(const Canvas& c, glm::vec2 m) {
  const glm::vec2 perMetre(3, 6);
  const int lines = c.Fit({c.tile.x, 0.006f}).y;
  const float warp = c.Fbm(m, perMetre, 4, 1);
  // Cubing leaves thin grain lines with wide plain wood between them: 0.5 falls to 0.125. The
  // lines are also cut into the height.
  const float grain =
      std::pow(0.5f + 0.5f * std::sin(kTwoPi * (m.y / c.tile.y * static_cast<float>(lines) + 5 * warp)), 3.f);
  const float knot = (1 - Smooth(0.05f, 0.25f, c.Cells(m, 4, 2))) * Smooth(0.6f, 0.65f, c.Fbm(m, 3, 2, 3));
  glm::vec3 rgb = glm::mix(c.Color(0), c.Color(1), 0.6f * grain) * (0.9f + 0.2f * warp);
  rgb = glm::mix(rgb, c.Color(2), knot * 0.7f);
  return {rgb, 0.6f - 0.4f * grain};
}

Texel PaintPaint(const Canvas& c, glm::vec2 m) {
  const float mottle = c.Fbm(m, 3, 5, 1);
  // One draw per 4 cm square keeps about 30% of the chips.
  const float chip =
      (1 - Smooth(0.04f, 0.06f, c.Cells(m, 25, 2))) * (c.Random({int(m.x * 25), int(m.y * 25)}, 3) > 0.7f);
  glm::vec3 rgb = glm::mix(c.Color(0), c.Color(1), Smooth(0.4f, 0.7f, mottle)) * (0.94f + 0.1f * c.Fbm(m, 30, 2, 4));
  return {glm::mix(rgb, c.Color(2), chip), 0.6f + 0.2f * mottle - 0.4f * chip};
}

Texel PaintClouds(const Canvas& c, glm::vec2 m) {
  const float cloud = Smooth(0.42f, 0.72f, c.Fbm(m, 4, 6, 1));
  return {glm::mix(c.Color(0), c.Color(1), cloud), cloud};
}

Texel PaintTexel(const Canvas& c, glm::vec2 m) {
  switch (c.recipe.pattern) {
  case TexturePattern::Noise:
    return PaintNoise(c, m);
  case TexturePattern::Brick:
    return Masonry(c, m, {0.23f, 0.08f}, 0.005f, 40);
  case TexturePattern::Block:
    return Masonry(c, m, {0.4f, 0.2f}, 0.005f, 25);
  case TexturePattern::Planks:
    return PaintPlanks(c, m);
  case TexturePattern::Corrugated:
    return PaintCorrugated(c, m);
  case TexturePattern::CamoNet:
    return PaintCamoNet(c, m);
  case TexturePattern::Sand:
    return PaintSand(c, m);
  case TexturePattern::Concrete:
    return PaintConcrete(c, m);
  case TexturePattern::Road:
    return PaintRoad(c, m);
  case TexturePattern::Rust:
    return PaintRust(c, m);
  case TexturePattern::Camo:
    return PaintCamo(c, m);
  case TexturePattern::Canvas:
    return PaintCanvas(c, m);
  case TexturePattern::Plaster:
    return PaintPlaster(c, m);
  case TexturePattern::RoofTiles:
    return PaintRoofTiles(c, m);
  case TexturePattern::Gunmetal:
    return PaintGunmetal(c, m);
  case TexturePattern::WoodGrain:
    return PaintWoodGrain(c, m);
  case TexturePattern::Paint:
    return PaintPaint(c, m);
  case TexturePattern::Clouds:
    return PaintClouds(c, m);
  }
  // Reached only by a value outside the enum, such as one cast from a number; magenta makes it
  // easy to spot.
  return {glm::vec3(1, 0, 1), 0};
}

struct NamedRecipe {
  std::string_view name;
  TextureRecipe recipe;
};

using P = TexturePattern;
// The house look: the palettes of the desert camp, the village and the industrial yard, the
// uniforms and the guns.
const NamedRecipe kRecipes[] = {
    {"ground",
     {P::Noise, 512, {4, 4}, 0.01f, 11, {{0.45f, 0.38f, 0.28f}, {0.36f, 0.31f, 0.24f}, {0.56f, 0.51f, 0.43f}}}},
    {"grass",
     {P::Noise, 512, {4, 4}, 0.01f, 12, {{0.35f, 0.45f, 0.25f}, {0.27f, 0.36f, 0.18f}, {0.46f, 0.42f, 0.28f}}}},
    {"sand", {P::Sand, 512, {4, 4}, 0.02f, 13, {{0.76f, 0.66f, 0.48f}, {0.67f, 0.56f, 0.39f}, {0.52f, 0.46f, 0.38f}}}},
    {"brick",
     {P::Brick, 512, {0.92f, 0.96f}, 0.01f, 14, {{0.62f, 0.31f, 0.22f}, {0.5f, 0.25f, 0.19f}, {0.72f, 0.69f, 0.62f}}}},
    {"block",
     {P::Block, 512, {0.8f, 0.8f}, 0.008f, 15, {{0.6f, 0.6f, 0.57f}, {0.51f, 0.51f, 0.49f}, {0.44f, 0.44f, 0.42f}}}},
    {"planks",
     {P::Planks, 512, {2.4f, 1.2f}, 0.006f, 16, {{0.52f, 0.37f, 0.22f}, {0.38f, 0.26f, 0.15f}, {0.1f, 0.07f, 0.05f}}}},
    {"corrugated",
     {P::Corrugated, 512, {0.608f, 1.2f}, 0.02f, 17, {{0.58f, 0.6f, 0.6f}, {0.45f, 0.46f, 0.45f}, {0.5f, 0.3f, 0.2f}}}},
    {"camo-net",
     {P::CamoNet, 512, {2, 2}, 0.02f, 18, {{0.35f, 0.4f, 0.25f}, {0.46f, 0.39f, 0.27f}, {0.25f, 0.28f, 0.18f}}}},
    {"concrete",
     {P::Concrete,
      512,
      {2.4f, 2.4f},
      0.004f,
      19,
      {{0.55f, 0.55f, 0.53f}, {0.45f, 0.44f, 0.41f}, {0.33f, 0.33f, 0.32f}}}},
    {"road", {P::Road, 512, {8, 12}, 0.004f, 20, {{0.2f, 0.2f, 0.21f}, {0.33f, 0.32f, 0.31f}, {0.88f, 0.86f, 0.78f}}}},
    {"rust", {P::Rust, 256, {1, 1}, 0.004f, 21, {{0.36f, 0.2f, 0.12f}, {0.56f, 0.33f, 0.2f}, {0.4f, 0.42f, 0.38f}}}},
    {"camo-sand",
     {P::Camo, 256, {0.8f, 0.8f}, 0.001f, 22, {{0.76f, 0.66f, 0.48f}, {0.62f, 0.5f, 0.34f}, {0.5f, 0.4f, 0.28f}}}},
    {"camo-olive",
     {P::Camo, 256, {0.8f, 0.8f}, 0.001f, 23, {{0.38f, 0.41f, 0.25f}, {0.28f, 0.31f, 0.18f}, {0.44f, 0.36f, 0.23f}}}},
    {"camo-blue-grey",
     {P::Camo, 256, {0.8f, 0.8f}, 0.001f, 24, {{0.45f, 0.52f, 0.6f}, {0.36f, 0.42f, 0.5f}, {0.56f, 0.61f, 0.67f}}}},
    {"canvas",
     {P::Canvas, 256, {0.5f, 0.5f}, 0.002f, 25, {{0.7f, 0.62f, 0.46f}, {0.55f, 0.48f, 0.35f}, {0.48f, 0.41f, 0.31f}}}},
    {"plaster",
     {P::Plaster, 512, {2, 2}, 0.003f, 26, {{0.82f, 0.78f, 0.7f}, {0.66f, 0.6f, 0.5f}, {0.45f, 0.42f, 0.38f}}}},
    {"roof-tiles",
     {P::RoofTiles,
      512,
      {1.2f, 1.25f},
      0.03f,
      27,
      {{0.74f, 0.37f, 0.22f}, {0.62f, 0.3f, 0.18f}, {0.25f, 0.12f, 0.08f}}}},
    {"gunmetal",
     {P::Gunmetal,
      256,
      {0.3f, 0.3f},
      0.0005f,
      28,
      {{0.18f, 0.19f, 0.2f}, {0.24f, 0.25f, 0.26f}, {0.42f, 0.43f, 0.44f}}}},
    {"wood",
     {P::WoodGrain,
      256,
      {0.4f, 0.4f},
      0.0008f,
      29,
      {{0.45f, 0.28f, 0.15f}, {0.32f, 0.19f, 0.1f}, {0.24f, 0.14f, 0.07f}}}},
    {"olive-paint",
     {P::Paint, 256, {1, 1}, 0.001f, 30, {{0.33f, 0.37f, 0.22f}, {0.28f, 0.31f, 0.18f}, {0.4f, 0.33f, 0.26f}}}},
    {"blue-grey-paint",
     {P::Paint, 256, {1, 1}, 0.001f, 31, {{0.42f, 0.48f, 0.55f}, {0.37f, 0.42f, 0.48f}, {0.55f, 0.55f, 0.55f}}}},
    {"rubber",
     {P::Paint, 256, {0.5f, 0.5f}, 0.001f, 32, {{0.08f, 0.08f, 0.08f}, {0.06f, 0.06f, 0.065f}, {0.13f, 0.13f, 0.13f}}}},
    {"clouds", {P::Clouds, 512, {1, 1}, 0, 33, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}},
};

// One FNV-1a step per byte. It reads raw memory, so a type with padding would bring in unspecified
// bytes; RecipeHash therefore has to pass the fields one at a time and not the whole struct.
template <typename T> void HashBytes(uint64_t& h, const T& value) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
}

// Textures made this run, and where they are kept between runs.
struct TextureStore {
  // Guards both members below. Entries are not removed, so a texture made once stays alive until
  // the process ends.
  std::mutex mutex;
  std::unordered_map<uint64_t, TexturePtr> made;
  std::filesystem::path disk;
};

// The local static is built on the first call, and the language makes that safe when several
// threads arrive together.
TextureStore& Store() {
  static TextureStore store;
  return store;
}

std::filesystem::path DiskPath(const std::filesystem::path& folder, uint64_t hash) {
  return folder / fmt::format("texture-{:016x}.png", hash);
}

// Returns null for a missing, unreadable or wrongly sized file, which tells the caller to paint
// instead.
TexturePtr ReadFromDisk(const std::filesystem::path& path, int size) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  std::string error;
  TexturePtr t = Texture::Load(path, &error);
  if (t && t->width() == size && t->height() == size) return t;
  log::Warn("texture cache: {}: not a {}x{} texture; painting it again", path.string(), size, size);
  return nullptr;
}

// Failures are logged and otherwise ignored, since the caller already holds the painted texture
// and only the saved copy is lost.
void WriteToDisk(const std::filesystem::path& path, const Texture& t) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Written aside and renamed, so another process never reads half a file.
  const std::filesystem::path partial = path.string() + fmt::format(".{}.part", reinterpret_cast<uintptr_t>(&t));
  if (!stbi_write_png(partial.string().c_str(), t.width(), t.height(), 4, t.pixels().data(), t.width() * 4)) {
    log::Warn("texture cache: {}: cannot write the file", partial.string());
    return;
  }
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    log::Warn("texture cache: {}: {}", path.string(), ec.message());
    std::filesystem::remove(partial, ec);
  }
}

TextureRecipe Checked(TextureRecipe r) {
  if (r.size < 16 || r.size > 2048) {
    log::Warn("texture recipe: size {} is outside 16..2048; using 256", r.size);
    r.size = 256;
  }
  // Written as a negated test so that NaN, which fails every comparison, is replaced as well.
  if (!(r.tileSize.x > 0 && r.tileSize.y > 0)) {
    log::Warn("texture recipe: tile size {}x{} m is not positive; using 1x1", r.tileSize.x, r.tileSize.y);
    r.tileSize = glm::vec2(1);
  }
  return r;
}

} // namespace

// The match is exact and case-sensitive. The pointer leads into a static table, so it stays valid
// and must not be freed.
const TextureRecipe* FindTextureRecipe(std::string_view name) {
  for (const NamedRecipe& r : kRecipes)
    if (r.name == name) return &r.recipe;
  return nullptr;
}

std::vector<std::string_view> TextureRecipeNames() {
  std::vector<std::string_view> names;
  for (const NamedRecipe& r : kRecipes) names.push_back(r.name);
  return names;
}

// Hashes the recipe as given, before Checked corrects it, so sizes 8 and 256 get different keys
// though both paint at 256. The start value and the order of fields decide the file names on disk;
// changing either leaves the earlier files unused.
uint64_t RecipeHash(const TextureRecipe& r) {
  uint64_t h = 0xcbf29ce484222325ull;
  HashBytes(h, kGeneratorVersion);
  HashBytes(h, r.pattern);
  HashBytes(h, r.size);
  HashBytes(h, r.tileSize);
  HashBytes(h, r.relief);
  HashBytes(h, r.seed);
  for (const glm::vec3& c : r.colors) HashBytes(h, c);
  return h;
}

TexturePtr GenerateTexture(const TextureRecipe& input) {
  const TextureRecipe recipe = Checked(input);
  const Canvas canvas{recipe, recipe.tileSize};
  const int size = recipe.size;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  // Clamps, then adds 0.5 to round to the nearest byte: 0.5 becomes 128.
  auto byte = [](float v) { return static_cast<uint8_t>(glm::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  auto paintRows = [&](int first, int last) {
    for (int y = first; y < last; ++y)
      for (int x = 0; x < size; ++x) {
        // Sampling at pixel centres keeps every point strictly inside the tile, so patterns do not
        // meet a position of exactly 0 or the full tile size.
        const glm::vec2 uv = (glm::vec2(x, y) + 0.5f) / static_cast<float>(size);
        const Texel t = PaintTexel(canvas, uv * recipe.tileSize);
        uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
        p[0] = byte(t.rgb.r), p[1] = byte(t.rgb.g), p[2] = byte(t.rgb.b), p[3] = byte(t.height);
      }
  };
  // Every pixel depends on its position only, so bands of rows paint in parallel and the result
  // is the same however many threads there are.
  const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxPaintThreads);
  std::vector<std::jthread> helpers;
  // Multiplying before dividing leaves no row out when the split is uneven: 512 rows in three
  // bands give 0-170, 170-341 and 341-512. The bands write separate bytes, so they need no lock.
  for (int b = 1; b < bands; ++b) helpers.emplace_back(paintRows, size * b / bands, size * (b + 1) / bands);
  paintRows(0, size / bands);
  // Destroying a jthread joins it. This must come before the pixels are moved into the texture, or
  // helpers could still be writing to them.
  helpers.clear();
  return std::make_shared<Texture>(size, size, std::move(rgba));
}

TexturePtr ProceduralTexture(const TextureRecipe& recipe) {
  const uint64_t hash = RecipeHash(recipe);
  TextureStore& store = Store();
  std::filesystem::path disk;
  {
    std::lock_guard lock(store.mutex);
    if (auto it = store.made.find(hash); it != store.made.end()) return it->second;
    // Copied under the lock, so a folder change during painting does not affect this call.
    disk = store.disk;
  }
  // Painted outside the lock, so other threads' lookups do not wait; a race paints twice and
  // keeps the first.
  TexturePtr texture;
  // Compares with the corrected size, because that is what was saved: a recipe asking for 8 pixels
  // has a 256-pixel file.
  if (!disk.empty()) texture = ReadFromDisk(DiskPath(disk, hash), Checked(recipe).size);
  if (!texture) {
    texture = GenerateTexture(recipe);
    if (!disk.empty()) WriteToDisk(DiskPath(disk, hash), *texture);
  }
  std::lock_guard lock(store.mutex);
  // emplace leaves an existing entry alone, so after a race both callers return the same texture
  // and the later copy is dropped.
  return store.made.emplace(hash, std::move(texture)).first->second;
}

// Affects later misses only: textures already in memory are returned before the disk is
// considered, so they are not written to a new folder.
void SetTextureDiskCache(std::filesystem::path folder) {
  std::lock_guard lock(Store().mutex);
  Store().disk = std::move(folder);
}

// The tint is not part of the hash, so materials that differ only in tint share one painted
// texture.
MaterialPtr MakeTexturedMaterial(const TextureRecipe& recipe, const glm::vec4& tint) {
  auto m = MakeMaterial(tint, ProceduralTexture(recipe));
  m->tileSize = recipe.tileSize;
  m->relief = recipe.relief;
  return m;
}

} // namespace engine
