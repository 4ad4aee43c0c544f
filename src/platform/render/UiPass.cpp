/*
 * Turns the UI's draw list into flat triangles and clipped draws in the frame data. Build walks
 * the items in order; AddImage and AddText each open a draw with Begin, append vertices and close
 * it with End. Positions are in UI units with y up until scale_ turns them into screen pixels.
 * Three caches save work between frames: sprite textures, glyphs packed in one atlas, and each
 * text's glyph run. The atlas generation ties the last two together, since starting the atlas over
 * makes older runs' texture coordinates stale.
 */
#include "platform/render/UiPass.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <glm/gtc/constants.hpp>

#include <cstring>

namespace engine {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kRadialSteps = 96;

// Where a ray from the centre of a half-size `h` box at angle `a` leaves it.
glm::vec2 BoxEdge(glm::vec2 h, float a) {
  const glm::vec2 d(std::cos(a), std::sin(a));
  const float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
  const float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
  return d * std::min(tx, ty);
}
} // namespace

UiPass::UiPass()
    : glyphAtlas_(
          std::make_shared<Texture>(kAtlasSize, kAtlasSize, std::vector<uint8_t>(kAtlasSize * kAtlasSize * 4, 0))) {}
UiPass::~UiPass() = default;

void UiPass::Build(UiSystem& ui, glm::ivec2 screen, FrameData& frame) {
  // Screen pixels per UI unit: a 1920 x 1080 screen over a 960 x 540 UI gives 2. The lower bound
  // of 1 avoids dividing by an empty UI size.
  scale_ = glm::vec2(screen) / glm::max(ui.screenSize(), glm::vec2(1));
  ++frames_;
  for (const UiDrawItem& item : ui.drawList()) {
    if (!item.graphic || !item.graphic->isActiveAndEnabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(item.graphic))
      AddImage(*image, item, frame);
    else if (auto* text = dynamic_cast<Text*>(item.graphic))
      AddText(*text, item, frame);
  }
  DropUnusedRuns();
}

void UiPass::Begin(FrameData& frame, const Texture* texture, const UiDrawItem& item) {
  const glm::vec2 min = item.clip.min * scale_, max = item.clip.max * scale_;
  // Rounds outwards so partly covered pixels stay inside the clip: 10.4 to 20.2 becomes 10 to 21,
  // a width of 11. A clip turned inside out gets size 0 rather than a negative one.
  const glm::ivec2 a(glm::floor(min)), b(glm::ceil(max));
  frame.ui.push_back({{frame.uiVertices.size(), frame.uiVertices.size()},
                      texture,
                      {a.x, a.y, std::max(b.x - a.x, 0), std::max(b.y - a.y, 0)}});
}

void UiPass::End(FrameData& frame) {
  // Closes the draw that Begin pushed last, so the two must be paired and not nested. A draw that
  // got no vertices is taken out again.
  frame.ui.back().vertices.end = frame.uiVertices.size();
  if (frame.ui.back().vertices.size() == 0) frame.ui.pop_back();
}

void UiPass::Quad(FrameData& frame, glm::vec2 min, glm::vec2 max, glm::vec4 uv, const glm::vec4& color) {
  QuadTo(frame.uiVertices, min, max, uv, color);
}

void UiPass::QuadTo(std::vector<FlatVertex>& out, glm::vec2 min, glm::vec2 max, glm::vec4 uv,
                    const glm::vec4& color) const {
  // The low y edge takes uv.w, the sprite's bottom row, because y grows upwards here while texture
  // rows run from the top.
  min *= scale_, max *= scale_;
  AppendQuad(out, {{min.x, min.y, 0}, color, {uv.x, uv.w}}, {{max.x, min.y, 0}, color, {uv.z, uv.w}},
             {{max.x, max.y, 0}, color, {uv.z, uv.y}}, {{min.x, max.y, 0}, color, {uv.x, uv.y}});
}

const Texture* UiPass::SpriteTextureOf(const std::shared_ptr<const SpriteTexture>& source) {
  if (!source || source->width <= 0 || source->height <= 0) return nullptr;
  // The cache is keyed by address but holds the source weakly. If the source has died and another
  // now sits at its address, the lock does not match and the texture is made again.
  SpriteEntry& e = sprites_[source.get()];
  if (e.source.lock() != source) // new, or a freed atlas's address reused
    e = {source, std::make_shared<Texture>(source->width, source->height, source->rgba)};
  return e.texture.get();
}

void UiPass::AddImage(const Image& image, const UiDrawItem& item, FrameData& frame) {
  const Texture* texture = image.sprite ? SpriteTextureOf(image.sprite->texture) : nullptr;
  // The sprite's rectangle in texture coordinates (rows from the top): u0, v0 at the top left.
  glm::vec4 uv(0, 0, 1, 1);
  if (texture) {
    const glm::vec4 r = image.sprite->rect;
    const glm::vec2 size(texture->width(), texture->height());
    // A rect at (64, 0) of 32 x 32 in a 128 x 128 texture gives (0.5, 0, 0.75, 0.25).
    uv = {r.x / size.x, r.y / size.y, (r.x + r.z) / size.x, (r.y + r.w) / size.y};
  }
  const glm::vec4 color = image.DrawColor();
  glm::vec2 min = item.rect.min, max = item.rect.max;
  const float fill = image.type == ImageType::Filled ? glm::clamp(image.fillAmount, 0.f, 1.f) : 1.f;
  if (fill <= 0) return;
  Begin(frame, texture, item);
  if (image.type == ImageType::Filled && image.fillMethod == FillMethod::Radial360 && fill < 1) {
    // A fan from the centre, starting at the origin side and turning the filled share of a circle.
    const glm::vec2 centre = item.rect.center(), half = item.rect.size() * 0.5f;
    // Origin 0 starts at the bottom (-90 degrees), 1 at the right, 2 at the top and 3 at the left.
    // With y up, a clockwise turn is a negative sweep.
    const float start = glm::half_pi<float>() * static_cast<float>(image.fillOrigin) - glm::half_pi<float>();
    const float sweep = glm::two_pi<float>() * fill * (image.fillClockwise ? -1.f : 1.f);
    auto vertexAt = [&](glm::vec2 p) {
      const glm::vec2 t = (p - item.rect.min) / glm::max(item.rect.size(), glm::vec2(1e-6f));
      return FlatVertex{
          {p.x * scale_.x, p.y * scale_.y, 0}, color, {glm::mix(uv.x, uv.z, t.x), glm::mix(uv.w, uv.y, t.y)}};
    };
    // A quarter fill takes 24 steps of 3.75 degrees. Tiny fills would round down to no steps,
    // hence at least one.
    const int steps = std::max(1, static_cast<int>(kRadialSteps * fill));
    for (int i = 0; i < steps; ++i) {
      const float a0 = start + sweep * static_cast<float>(i) / steps,
                  a1 = start + sweep * static_cast<float>(i + 1) / steps;
      frame.uiVertices.insert(frame.uiVertices.end(), {vertexAt(centre), vertexAt(centre + BoxEdge(half, a0)),
                                                       vertexAt(centre + BoxEdge(half, a1))});
    }
  } else {
    if (image.type == ImageType::Filled && fill < 1) {
      // Horizontal origin 0 is the left, vertical origin 0 the bottom; the texture is cut with it.
      const bool horizontal = image.fillMethod == FillMethod::Horizontal;
      const int axis = horizontal ? 0 : 1;
      // A rect from 100 to 300 filled by 0.25 keeps 50 units: 100 to 150 from origin 0, otherwise
      // 250 to 300. The uvs below are cut by the same share, so the sprite is cropped and not
      // squeezed.
      const float length = (max[axis] - min[axis]) * fill;
      if (image.fillOrigin == 0)
        max[axis] = min[axis] + length;
      else
        min[axis] = max[axis] - length;
      // uv.y is the top row of the sprite and uv.w the bottom one.
      if (horizontal && image.fillOrigin == 0)
        uv.z = glm::mix(uv.x, uv.z, fill);
      else if (horizontal)
        uv.x = glm::mix(uv.z, uv.x, fill);
      else if (image.fillOrigin == 0)
        uv.y = glm::mix(uv.w, uv.y, fill);
      else
        uv.w = glm::mix(uv.y, uv.w, fill);
    }
    Quad(frame, min, max, uv, color);
  }
  End(frame);
}

const UiPass::Glyph* UiPass::GlyphOf(const Font& font, uint32_t codepoint, float size) {
  // Sizes share a glyph within a quarter pixel: 16.1 and 16.2 both give 64, and 16.25 gives 65.
  // The first size asked for is the one rasterized.
  const GlyphKey key{&font, static_cast<int>(size * 4), codepoint};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const GlyphBitmap bitmap = font.Rasterize(codepoint, size);
  if (bitmap.width > kAtlasSize || bitmap.height > kAtlasSize) return nullptr;
  // Glyphs fill a shelf from left to right, and a new shelf starts above the tallest glyph of the
  // last one. The spare pixel between neighbours keeps filtering from picking up the next glyph.
  if (shelf_.x + bitmap.width + 1 > kAtlasSize) shelf_ = {0, shelf_.y + shelfHeight_ + 1}, shelfHeight_ = 0;
  if (shelf_.y + bitmap.height > kAtlasSize) { // full: start over, the glyphs in use come back
    glyphs_.clear();
    // Runs remember the generation they were built in, so this makes RunOf rebuild them. Clearing
    // the map also ends the life of glyph pointers handed out before, so use each one before
    // asking for the next.
    ++atlasGeneration_;
    std::memset(glyphAtlas_->MutablePixels(), 0, static_cast<size_t>(kAtlasSize) * kAtlasSize * 4);
    shelf_ = {0, 0}, shelfHeight_ = 0;
  }
  uint8_t* pixels = glyphAtlas_->MutablePixels();
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) {
      uint8_t* p = pixels + (static_cast<size_t>(shelf_.y + y) * kAtlasSize + static_cast<size_t>(shelf_.x + x)) * 4;
      // White with the coverage in alpha, so the vertex colour alone tints the text.
      p[0] = p[1] = p[2] = 255;
      p[3] = bitmap.alpha[static_cast<size_t>(y * bitmap.width + x)];
    }
  glyphAtlas_->MarkChanged();
  const float s = 1.f / kAtlasSize;
  Glyph g{{shelf_.x * s, shelf_.y * s, (shelf_.x + bitmap.width) * s, (shelf_.y + bitmap.height) * s},
          glm::vec2(bitmap.offsetX, bitmap.offsetY),
          glm::vec2(bitmap.width, bitmap.height)};
  shelf_.x += bitmap.width + 1;
  shelfHeight_ = std::max(shelfHeight_, bitmap.height);
  return &glyphs_.emplace(key, g).first->second;
}

void UiPass::AddText(Text& text, const UiDrawItem& item, FrameData& frame) {
  const FontPtr font = text.font ? text.font : Font::Default();
  if (!font || text.text.empty()) return;
  const TextBlock& block = text.LayoutIn(item.rect, item.canvasScale);
  GlyphRun& run = RunOf(text, *font, block);
  const glm::vec4 color = text.DrawColor();
  // Most texts keep their lines, colour and scale for many frames: their triangles are copied.
  if (run.vertices.size() != run.quads.size() * 6 || run.vertexScale != scale_ || run.vertexColor != color) {
    // Also reached after RunOf rebuilt the run: it empties the vertices, which then no longer
    // number six a quad.
    run.vertices.clear();
    for (const GlyphQuad& q : run.quads) QuadTo(run.vertices, q.min, q.max, q.uv, color);
    run.vertexScale = scale_;
    run.vertexColor = color;
  }
  Begin(frame, glyphAtlas_.get(), item);
  frame.uiVertices.insert(frame.uiVertices.end(), run.vertices.begin(), run.vertices.end());
  End(frame);
}

// A text's glyphs are looked up and kerned again only after its lines or the atlas changed.
UiPass::GlyphRun& UiPass::RunOf(Text& text, const Font& font, const TextBlock& block) {
  GlyphRun& run = runs_[&text];
  run.lastFrame = frames_;
  // The address alone could belong to a new text where an old one was freed, so the id is compared
  // as well.
  if (run.text == text.Id() && run.layoutVersion == text.layoutVersion() && run.atlasGeneration == atlasGeneration_)
    return run;
  // Taken before any glyph is looked up. If a lookup starts the atlas over, the stored number is
  // already behind and the next call rebuilds the run.
  const uint64_t generation = atlasGeneration_;
  run.quads.clear();
  run.vertices.clear(); // made again from the new quads
  for (const TextLine& line : block.lines) {
    glm::vec2 pen = line.pen;
    const std::string_view s(text.text.data() + line.begin, line.end - line.begin);
    for (size_t i = 0; i < s.size();) {
      const uint32_t cp = NextCodepoint(s, i);
      size_t peek = i;
      // Peeks at the following character for kerning through a copy, so i itself does not move
      // past it. The last character of a line gets 0.
      const uint32_t next = i < s.size() ? NextCodepoint(s, peek) : 0;
      if (const Glyph* g = GlyphOf(font, cp, block.pixelSize); g && g->size.x > 0) {
        // With the pen at y 100, an offset of -12 and a height of 16, the quad runs from 96 up to
        // 112. Blank or oversized glyphs add no quad, yet the pen still advances.
        const glm::vec2 topLeft(pen.x + g->offset.x, pen.y - g->offset.y);
        run.quads.push_back({{topLeft.x, topLeft.y - g->size.y}, {topLeft.x + g->size.x, topLeft.y}, g->uv});
      }
      pen.x += font.Advance(cp, next, block.pixelSize);
    }
  }
  // A glyph added above may have started the atlas over: then the run is built again next time.
  run.text = text.Id();
  run.layoutVersion = text.layoutVersion();
  run.atlasGeneration = generation;
  return run;
}

// Runs of texts not drawn for a while (gone, hidden) are let go now and then.
void UiPass::DropUnusedRuns() {
  constexpr uint64_t kKeepFrames = 600;
  // Sweeps on every 600th frame only. A run last used in frame 100 is 500 frames old at frame 600
  // and stays, then goes at frame 1200.
  if (frames_ % kKeepFrames != 0) return;
  std::erase_if(runs_, [&](const auto& entry) { return frames_ - entry.second.lastFrame >= kKeepFrames; });
}

} // namespace engine
