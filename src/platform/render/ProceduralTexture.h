#pragma once
// Procedural textures: every surface of the game is painted in code. A recipe names a pattern
// (bricks, planks, sand, ...), its colours, its size in pixels and the metres one tile covers;
// the same recipe always gives the same pixels. The alpha channel holds the surface's height
// (0 low, 1 high) for the shader's bump, so these textures are opaque.
//
// Textures are made on first use and kept for the process, keyed by a hash of the recipe; with a
// disk cache folder set they are also written there and read back by later runs. Pixel rows run
// with v, so on a wall the first row is at the bottom.

#include "platform/render/Material.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

enum class TexturePattern {
  Noise,      // fractal ground: 0 base, 1 patches, 2 specks
  Brick,      // 0.22 x 0.07 bricks in running bond: 0 brick, 1 brick variant, 2 mortar
  Block,      // 0.39 x 0.19 concrete blocks in running bond: 0 block, 1 variant, 2 mortar
  Planks,     // horizontal boards 0.15 wide with staggered ends: 0 wood, 1 grain, 2 gaps
  Corrugated, // vertical ridges every 7.6 cm: 0 metal, 1 streaks, 2 rust
  CamoNet,    // blotches under a net of cords: 0, 1, 2 the blotch colours
  Sand,       // wind ripples and pebbles: 0 sand, 1 darker sand, 2 pebbles
  Concrete,   // pores, stains and a slab joint at the tile edge: 0 concrete, 1 stains, 2 pores
  Road,       // asphalt 8 m across, centre dashes and edge lines: 0 asphalt, 1 aggregate, 2 paint
  Rust,       // 0 dark rust, 1 orange rust, 2 paint left
  Camo,       // uniform camouflage with a weave: 0 base, 1 and 2 blotches
  Canvas,     // woven cloth (sandbags, tents): 0 cloth, 1 weave shadow, 2 dirt
  Plaster,    // trowelled plaster with cracks: 0 plaster, 1 dirt, 2 cracks
  RoofTiles,  // terracotta barrel tiles: 0 tile, 1 variant, 2 shadow
  Gunmetal,   // brushed dark metal with scratches: 0 metal, 1 brushing, 2 scratches
  WoodGrain,  // gun furniture: 0 wood, 1 grain lines, 2 knots
  Paint,      // painted or moulded surface with a little mottling: 0 paint, 1 mottling, 2 chips
  Clouds,     // soft clouds for the sky: 0 clear, 1 cloud, 2 unused
};

struct TextureRecipe {
  TexturePattern pattern = TexturePattern::Noise;
  int size = 256;        // pixels on a side, 16 to 2048
  glm::vec2 tileSize{1}; // metres one tile covers (across, up)
  float relief = 0;      // metres from the lowest to the highest point, for the bump; 0: flat
  uint32_t seed = 1;
  glm::vec3 colors[3] = {}; // what each paints: see the pattern list
};

// The house textures by name ("brick", "sand", "gunmetal", ...), for builders and data files;
// nullptr for an unknown name.
const TextureRecipe* FindTextureRecipe(std::string_view name);
// The names FindTextureRecipe knows, in a fixed order.
std::vector<std::string_view> TextureRecipeNames();

// A number that changes whenever the recipe (or the generators' version) does.
uint64_t RecipeHash(const TextureRecipe& recipe);
// Paints the recipe afresh: RGBA rows, size x size.
TexturePtr GenerateTexture(const TextureRecipe& recipe);
// The recipe's texture, made once and shared (thread-safe).
TexturePtr ProceduralTexture(const TextureRecipe& recipe);
// Keeps made textures as PNGs in `folder` and reads them back on later runs; empty turns it off.
void SetTextureDiskCache(std::filesystem::path folder);

// A material drawing the recipe at its size in metres, with its relief.
MaterialPtr MakeTexturedMaterial(const TextureRecipe& recipe, const glm::vec4& tint = glm::vec4(1));

} // namespace engine
