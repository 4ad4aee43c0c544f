#pragma once
// Font: a TrueType face (stb_truetype) for measuring and laying out text, and for the renderer
// to rasterise glyphs. The default is DejaVu Sans.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct GlyphBitmap {
  int width = 0, height = 0, offsetX = 0, offsetY = 0; // offsets from the pen on the baseline, y down
  std::vector<uint8_t> alpha;
};

class Font {
public:
  ~Font();
  // Loads a .ttf; nullptr with `error` (naming the file) when it cannot be read.
  static std::shared_ptr<Font> Load(const std::filesystem::path& path, std::string* error = nullptr);
  // DejaVu Sans, loaded once; nullptr (logged) when the font package is missing.
  static std::shared_ptr<Font> Default();

  // Vertical metrics at a font size in pixels per em.
  float Ascent(float size) const;
  float Descent(float size) const; // negative, below the baseline
  float LineHeight(float size) const;
  // Advance of `codepoint` followed by `next` (kerning included), in pixels.
  float Advance(uint32_t codepoint, uint32_t next, float size) const;
  // Width of a single line of UTF-8 text.
  float Measure(std::string_view utf8, float size) const;
  // The glyph's coverage bitmap, for the renderer's atlas.
  GlyphBitmap Rasterize(uint32_t codepoint, float size) const;

private:
  Font() = default;
  struct Face;
  std::unique_ptr<Face> face_;
  mutable std::unordered_map<uint32_t, int> advances_; // unscaled, filled as glyphs are met
};

using FontPtr = std::shared_ptr<Font>;

// Reads the next code point of UTF-8 at `i` and moves `i` past it (bad bytes read as U+FFFD).
uint32_t NextCodepoint(std::string_view s, size_t& i);

} // namespace engine
