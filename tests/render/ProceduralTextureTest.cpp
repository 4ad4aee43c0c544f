// Procedural textures: every house texture is painted the same on every run, shows detail, tiles
// without a seam, and is made once; the disk cache keeps and reads back what was painted.

#include "support/HeadlessEngine.h"

#include "platform/render/Noise.h"
#include "platform/render/ProceduralTexture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <fstream>

namespace {

// Mean and standard deviation of a channel (0 red .. 3 height).
struct Spread {
  double mean = 0, deviation = 0;
};

Spread ChannelSpread(const engine::Texture& t, int channel) {
  double sum = 0, sum2 = 0;
  const auto& p = t.pixels();
  const size_t n = p.size() / 4;
  for (size_t i = 0; i < n; ++i) {
    const double v = p[i * 4 + static_cast<size_t>(channel)] / 255.0;
    sum += v, sum2 += v * v;
  }
  const double mean = sum / static_cast<double>(n);
  return {mean, std::sqrt(std::max(0.0, sum2 / static_cast<double>(n) - mean * mean))};
}

// Average colour difference between neighbouring lines, `i` and `i + 1` (wrapping at the edge):
// columns when `across`, else rows.
double LineStep(const engine::Texture& t, int i, bool across) {
  const int w = t.width(), h = t.height(), length = across ? h : w;
  auto at = [&](int x, int y, int c) { return t.pixels()[(static_cast<size_t>(y) * w + x) * 4 + c]; };
  double sum = 0;
  for (int k = 0; k < length; ++k)
    for (int c = 0; c < 3; ++c)
      sum += across ? std::abs(at(i, k, c) - at((i + 1) % w, k, c)) : std::abs(at(k, i, c) - at(k, (i + 1) % h, c));
  return sum / (length * 3.0);
}

TEST(ProceduralTexture, EveryHouseTextureRepeatsExactlyShowsDetailAndHasNoSeam) {
  for (std::string_view name : engine::TextureRecipeNames()) {
    SCOPED_TRACE(name);
    // Patterns are laid out in metres, so a small copy runs every line of the painter.
    engine::TextureRecipe recipe = *engine::FindTextureRecipe(name);
    recipe.size = 96;
    const engine::TexturePtr a = engine::GenerateTexture(recipe), b = engine::GenerateTexture(recipe);
    ASSERT_EQ(a->width(), recipe.size);
    EXPECT_EQ(a->pixels(), b->pixels()) << "the same recipe paints the same pixels";
    // Detail: brightness (and the clouds' density) varies across the tile, by a few percent at
    // least even on dark rubber; one flat colour varies by nothing.
    const Spread detail = ChannelSpread(*a, recipe.pattern == engine::TexturePattern::Clouds ? 3 : 1);
    EXPECT_GT(detail.deviation, 0.005);
    EXPECT_GT(detail.deviation / detail.mean, 0.02) << "not one flat colour";
    if (recipe.relief > 0) {
      EXPECT_GT(ChannelSpread(*a, 3).deviation, 0.02) << "the height has relief";
    }
    // The step across the wrap is no larger than steps inside the tile: no seam when repeated.
    for (bool across : {true, false}) {
      double inside = 0;
      for (int i = 0; i < recipe.size - 1; ++i) inside = std::max(inside, LineStep(*a, i, across));
      EXPECT_LE(LineStep(*a, recipe.size - 1, across), inside * 1.05 + 0.5) << (across ? "columns" : "rows");
    }
  }
}

TEST(ProceduralTexture, AverageColoursStayOnThePalette) {
  // The colours the art direction names, within a few hundredths once the detail averages out.
  const struct {
    const char* name;
    glm::vec3 color;
    float tolerance;
  } cases[] = {{"sand", {0.76f, 0.66f, 0.48f}, 0.06f},    {"plaster", {0.82f, 0.78f, 0.7f}, 0.06f},
               {"grass", {0.35f, 0.45f, 0.25f}, 0.07f},   {"concrete", {0.55f, 0.55f, 0.55f}, 0.06f},
               {"gunmetal", {0.18f, 0.19f, 0.2f}, 0.05f}, {"wood", {0.45f, 0.28f, 0.15f}, 0.07f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::TexturePtr t = engine::ProceduralTexture(*engine::FindTextureRecipe(c.name));
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(ChannelSpread(*t, channel).mean, c.color[channel], c.tolerance) << "channel " << channel;
  }
}

TEST(ProceduralTexture, RecipesThatDifferPaintDifferently) {
  const engine::TextureRecipe brick = *engine::FindTextureRecipe("brick");
  engine::TextureRecipe reseeded = brick, recoloured = brick;
  reseeded.seed += 1;
  recoloured.colors[2] = {0.2f, 0.2f, 0.2f};
  EXPECT_NE(engine::RecipeHash(brick), engine::RecipeHash(reseeded));
  EXPECT_NE(engine::RecipeHash(brick), engine::RecipeHash(recoloured));
  EXPECT_NE(engine::GenerateTexture(brick)->pixels(), engine::GenerateTexture(reseeded)->pixels());
  EXPECT_NE(engine::GenerateTexture(brick)->pixels(), engine::GenerateTexture(recoloured)->pixels());
  // Made once, then shared.
  EXPECT_EQ(engine::ProceduralTexture(brick), engine::ProceduralTexture(brick));
  EXPECT_EQ(engine::FindTextureRecipe("no such texture"), nullptr);
}

TEST(ProceduralTexture, NoiseWrapsAtItsPeriodAndStaysInRange) {
  const glm::ivec2 period(5, 3);
  for (float y = 0; y < 3; y += 0.37f)
    for (float x = 0; x < 5; x += 0.41f) {
      const glm::vec2 p(x, y);
      EXPECT_NEAR(engine::noise::Value(p, period, 7), engine::noise::Value(p + glm::vec2(5, 3), period, 7), 1e-5f);
      const float f = engine::noise::Fractal(p, period, 4, 7);
      EXPECT_GE(f, 0.f);
      EXPECT_LE(f, 1.f);
    }
}

class TextureDiskCache : public ::testing::Test {
protected:
  void TearDown() override { engine::SetTextureDiskCache({}); }
  // A recipe no other test paints, so the first request here really goes to the cache.
  static engine::TextureRecipe Fresh(uint32_t seed) {
    engine::TextureRecipe r = *engine::FindTextureRecipe("rubber");
    r.size = 32;
    r.seed = 0xC0FFEE00u + seed;
    return r;
  }
  std::filesystem::path FileOf(const engine::TextureRecipe& r) const {
    return folder.path() / fmt::format("texture-{:016x}.png", engine::RecipeHash(r));
  }
  testing_support::TempFolder folder;
};

TEST_F(TextureDiskCache, KeepsWhatItPaintsAndReadsItBack) {
  engine::SetTextureDiskCache(folder.path());
  const engine::TextureRecipe painted = Fresh(1);
  const engine::TexturePtr t = engine::ProceduralTexture(painted);
  ASSERT_TRUE(std::filesystem::exists(FileOf(painted)));
  const engine::TexturePtr onDisk = engine::Texture::Load(FileOf(painted));
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->pixels(), t->pixels());

  // A later run finds the file: a red one in its place is what comes back.
  const engine::TextureRecipe kept = Fresh(2);
  const std::vector<uint8_t> red(32 * 32 * 4, 0);
  std::vector<uint8_t> pixels = red;
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 255, pixels[i + 3] = 255;
  ASSERT_TRUE(stbi_write_png(FileOf(kept).string().c_str(), 32, 32, 4, pixels.data(), 32 * 4));
  EXPECT_EQ(engine::ProceduralTexture(kept)->pixels(), pixels);
}

TEST_F(TextureDiskCache, ABrokenFileIsPaintedAgain) {
  engine::SetTextureDiskCache(folder.path());
  const engine::TextureRecipe r = Fresh(3);
  std::ofstream(FileOf(r)) << "not a png";
  const engine::TexturePtr t = engine::ProceduralTexture(r);
  EXPECT_EQ(t->pixels(), engine::GenerateTexture(r)->pixels());
  const engine::TexturePtr rewritten = engine::Texture::Load(FileOf(r));
  ASSERT_TRUE(rewritten) << "the broken file is replaced";
  EXPECT_EQ(rewritten->pixels(), t->pixels());
}

} // namespace
