/*
 * Builds textures in memory, by decoding an image file or by drawing a shape pixel by pixel, and
 * keeps named sprites that point into them. Atlases and sprites are held in separate maps:
 * AddRegion needs its atlas loaded first, while Get searches sprites alone. Sprites share
 * ownership of their texture, so one already handed out stays usable when its name is taken by
 * another.
 */
#include "platform/ui/Sprite.h"

#include <fmt/format.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Coverage 0..1 of pixel centre (x, y) for a shape in a w × h box, with a soft 1-pixel edge.
float ShapeCoverage(ShapeKind kind, float x, float y, float w, float h) {
  const float cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
  // Takes the signed distance inside the outline: 0.5 or more is full, -0.5 or less is empty, and
  // a pixel centre exactly on the outline gets half.
  const auto edge = [](float insideBy) { return std::clamp(insideBy + 0.5f, 0.f, 1.f); };
  switch (kind) {
  case ShapeKind::Rect:
    return 1;
  case ShapeKind::Circle:
    return edge(r - std::hypot(x - cx, y - cy));
  case ShapeKind::Ring: {
    const float d = std::hypot(x - cx, y - cy);
    // The ring is the overlap of being inside the outer circle and outside one of 0.7 of its
    // radius, so the smaller coverage counts.
    return std::min(edge(r - d), edge(d - r * 0.7f));
  }
  case ShapeKind::RoundedRect: {
    const float radius = std::min(w, h) * 0.2f;
    // How far the point lies past the inner box where the corners begin. In a 100 × 50 box the
    // radius is 10, so x = 95 gives dx = 45 - 40 = 5. Beside a straight edge one of the two is 0,
    // and the distance is simply the other.
    const float dx = std::max(0.f, std::fabs(x - cx) - (cx - radius)),
                dy = std::max(0.f, std::fabs(y - cy) - (cy - radius));
    return edge(radius - std::hypot(dx, dy));
  }
  case ShapeKind::Triangle: { // pointing up, rows from the top
    // The width grows from nothing at the top row to the full box at the bottom; halfway down a 64
    // × 64 box it reaches 16 pixels to each side.
    const float halfWidthAtRow = cx * (y / h);
    return edge(halfWidthAtRow - std::fabs(x - cx));
  }
  }
  return 0;
}

} // namespace

bool SpriteLibrary::LoadAtlas(std::string_view atlasName, const std::filesystem::path& png, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, which the copy of w * h * 4
  // bytes below relies on.
  stbi_uc* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) return Fail(error, fmt::format("{}: not a readable image ({})", png.string(), stbi_failure_reason()));
  auto texture = std::make_shared<SpriteTexture>();
  texture->name = std::string(atlasName);
  texture->width = w;
  texture->height = h;
  texture->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  // Loading under a name in use replaces the entry; regions added before keep the earlier texture.
  atlases_[texture->name] = texture;
  sprites_[texture->name] = std::make_shared<Sprite>(Sprite{texture->name, texture, {0, 0, w, h}});
  return true;
}

bool SpriteLibrary::AddRegion(std::string_view spriteName, std::string_view atlasName, glm::vec4 rect,
                              std::string* error) {
  auto it = atlases_.find(atlasName);
  if (it == atlases_.end())
    return Fail(error, fmt::format("sprite \"{}\": no atlas \"{}\" is loaded", spriteName, atlasName));
  const SpriteTexture& t = *it->second;
  // z and w are the width and height. A region may touch the atlas's edge but must not be empty or
  // reach past it.
  if (rect.x < 0 || rect.y < 0 || rect.z <= 0 || rect.w <= 0 || rect.x + rect.z > t.width || rect.y + rect.w > t.height)
    return Fail(error, fmt::format("sprite \"{}\": field rect ({}, {}, {}, {}) is outside atlas \"{}\" ({} x {})",
                                   spriteName, rect.x, rect.y, rect.z, rect.w, atlasName, t.width, t.height));
  sprites_[std::string(spriteName)] = std::make_shared<Sprite>(Sprite{std::string(spriteName), it->second, rect});
  return true;
}

SpritePtr SpriteLibrary::MakeShape(std::string_view name, ShapeKind kind, glm::ivec2 size) {
  auto texture = std::make_shared<SpriteTexture>();
  texture->name = std::string(name);
  // At least one pixel each way, so a zero or negative size still makes a valid texture.
  texture->width = std::max(1, size.x);
  texture->height = std::max(1, size.y);
  texture->rgba.resize(static_cast<size_t>(texture->width) * texture->height * 4);
  for (int y = 0; y < texture->height; ++y)
    for (int x = 0; x < texture->width; ++x) {
      uint8_t* p = &texture->rgba[(static_cast<size_t>(y) * texture->width + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // Coverage goes into alpha alone, the colour staying white even where transparent. Adding
      // 0.5 samples at pixel centres; half coverage rounds from 127.5 to 128.
      p[3] = static_cast<uint8_t>(
          std::lround(255 * ShapeCoverage(kind, x + 0.5f, y + 0.5f, static_cast<float>(texture->width),
                                          static_cast<float>(texture->height))));
    }
  auto sprite = std::make_shared<Sprite>(Sprite{texture->name, texture, {0, 0, texture->width, texture->height}});
  sprites_[sprite->name] = sprite;
  return sprite;
}

SpritePtr SpriteLibrary::Get(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

} // namespace engine
