/*
 * Reads a whole font file into memory and answers metric, width and bitmap queries from it through
 * stb_truetype. Load hands out a Font only once its face has parsed, so the other methods use
 * face_ unchecked. Measure decodes text with NextCodepoint and sums Advance, which fills a
 * per-font cache without a lock even though it is const, so one Font must not be measured on two
 * threads at once.
 */
#include "platform/ui/Font.h"

#include "platform/core/Log.h"

#include <stb/stb_truetype.h>

#include <fmt/format.h>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// `info` points into `data`, so the bytes must stay unchanged for as long as the face is used. The
// metrics are in unscaled font units.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here because the unique_ptr needs the complete Face to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  auto face = std::make_unique<Face>();
  face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that cannot be opened leaves no bytes and so takes the same error path as a malformed
  // font.
  const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    if (error) *error = fmt::format("{}: not a readable TrueType font", path.string());
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  std::shared_ptr<Font> font(new Font());
  font->face_ = std::move(face);
  return font;
}

std::shared_ptr<Font> Font::Default() {
  // The result is kept even when it is null, so a failed load is logged once and not retried.
  static const std::shared_ptr<Font> font = [] {
    std::string error;
    auto f = Load(kDefaultFontPath, &error);
    if (!f) log::Error("ui: {} (install fonts-dejavu-core)", error);
    return f;
  }();
  return font;
}

float Font::Ascent(float size) const { return face_->ascent * stbtt_ScaleForMappingEmToPixels(&face_->info, size); }
float Font::Descent(float size) const { return face_->descent * stbtt_ScaleForMappingEmToPixels(&face_->info, size); }
float Font::LineHeight(float size) const {
  // Descent is negative, so subtracting it adds its depth: ascent 1900, descent -500 and gap 100
  // give 2500 units.
  return (face_->ascent - face_->descent + face_->lineGap) * stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

float Font::Advance(uint32_t codepoint, uint32_t next, float size) const {
  auto it = advances_.find(codepoint);
  if (it == advances_.end()) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(codepoint), &advance, &bearing);
    // Kept in font units so that one entry serves every size.
    it = advances_.emplace(codepoint, advance).first;
  }
  const int kern =
      next ? stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(codepoint), static_cast<int>(next)) : 0;
  return (it->second + kern) * stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

float Font::Measure(std::string_view utf8, float size) const {
  float width = 0;
  size_t i = 0;
  uint32_t c = i < utf8.size() ? NextCodepoint(utf8, i) : 0;
  // Zero marks the end, so a NUL inside the text also stops the measuring.
  while (c) {
    const uint32_t next = i < utf8.size() ? NextCodepoint(utf8, i) : 0;
    width += Advance(c, next, size);
    c = next;
  }
  return width;
}

GlyphBitmap Font::Rasterize(uint32_t codepoint, float size) const {
  GlyphBitmap g;
  const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, size);
  unsigned char* bits = stbtt_GetCodepointBitmap(&face_->info, scale, scale, static_cast<int>(codepoint), &g.width,
                                                 &g.height, &g.offsetX, &g.offsetY);
  // A glyph without an outline, such as a space, may give no bitmap; alpha then stays empty.
  if (bits) g.alpha.assign(bits, bits + static_cast<size_t>(g.width) * g.height);
  stbtt_FreeBitmap(bits, nullptr);
  return g;
}

uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  // Needs `i` inside `s`. A stray continuation byte or a sequence cut off by the end consumes one
  // byte, so callers always move forward.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Skips only the lead byte, so the byte that broke the sequence is decoded afresh.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return c;
}

} // namespace engine
