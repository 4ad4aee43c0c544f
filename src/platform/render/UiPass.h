#pragma once
// UiPass: turns the UI system's draw list (images with their fill, text) into textured
// triangles in screen pixels for the renderer (internal to render). Glyphs are rasterised once
// per font, size and code point into an atlas texture; sprite atlases are copied into textures
// once.

#include "platform/core/ObjectDB.h"
#include "platform/render/FrameData.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <unordered_map>

namespace engine {

class Font;
class Image;
class Text;
class UiSystem;
struct SpriteTexture;
struct TextBlock;
struct UiDrawItem;

class UiPass {
public:
  UiPass();
  ~UiPass();
  // Adds the widgets of `ui`, scaled from UI space to `screen` pixels.
  void Build(UiSystem& ui, glm::ivec2 screen, FrameData& frame);

private:
  struct Glyph {
    glm::vec4 uv;     // u0, v0, u1, v1
    glm::vec2 offset; // from the pen, y down
    glm::vec2 size;
  };
  void AddImage(const Image& image, const UiDrawItem& item, FrameData& frame);
  void AddText(Text& text, const UiDrawItem& item, FrameData& frame);
  // The glyph quads of a text's placed lines, in UI space.
  struct GlyphQuad {
    glm::vec2 min, max;
    glm::vec4 uv;
  };
  struct GlyphRun {
    ObjectId text;
    uint64_t layoutVersion = 0, atlasGeneration = 0, lastFrame = 0;
    std::vector<GlyphQuad> quads;
    // The quads' triangles in screen pixels, for the scale and colour they were made with.
    std::vector<FlatVertex> vertices;
    glm::vec2 vertexScale{0};
    glm::vec4 vertexColor{0};
  };
  GlyphRun& RunOf(Text& text, const Font& font, const TextBlock& block);
  void QuadTo(std::vector<FlatVertex>& out, glm::vec2 min, glm::vec2 max, glm::vec4 uv, const glm::vec4& color) const;
  void DropUnusedRuns();
  const Texture* SpriteTextureOf(const std::shared_ptr<const SpriteTexture>& sprite);
  const Glyph* GlyphOf(const Font& font, uint32_t codepoint, float size);
  void Quad(FrameData& frame, glm::vec2 min, glm::vec2 max, glm::vec4 uv, const glm::vec4& color);
  void Begin(FrameData& frame, const Texture* texture, const UiDrawItem& item);
  void End(FrameData& frame);

  struct SpriteEntry {
    std::weak_ptr<const SpriteTexture> source;
    std::shared_ptr<Texture> texture;
  };
  std::unordered_map<const SpriteTexture*, SpriteEntry> sprites_;
  std::shared_ptr<Texture> glyphAtlas_;
  struct GlyphKey {
    const Font* font;
    int size; // 1/4 pixels
    uint32_t codepoint;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphHash {
    size_t operator()(const GlyphKey& k) const {
      return std::hash<const void*>()(k.font) ^ (static_cast<size_t>(k.size) << 21) ^ k.codepoint;
    }
  };
  std::unordered_map<GlyphKey, Glyph, GlyphHash> glyphs_;
  uint64_t atlasGeneration_ = 0; // moves on when the atlas starts over
  std::unordered_map<const Text*, GlyphRun> runs_;
  uint64_t frames_ = 0;
  glm::ivec2 shelf_{0}; // packing cursor
  int shelfHeight_ = 0;
  glm::vec2 scale_{1};
};

} // namespace engine
