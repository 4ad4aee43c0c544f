#pragma once
// Sprites: rectangles of an RGBA texture, from PNG atlases or generated as plain shapes.

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SpriteTexture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;       // rows from the top
  mutable uint32_t rendererId = 0; // the renderer's handle once uploaded
};

struct Sprite {
  std::string name;
  std::shared_ptr<const SpriteTexture> texture;
  glm::vec4 rect{0}; // x, y (from the top left), width, height in texture pixels
};

using SpritePtr = std::shared_ptr<const Sprite>;

enum class ShapeKind { Rect, RoundedRect, Circle, Ring, Triangle };

class SpriteLibrary {
public:
  // Loads a PNG atlas under `atlasName` and a sprite of the same name covering all of it;
  // false with `error` (naming the file) when it cannot be read.
  bool LoadAtlas(std::string_view atlasName, const std::filesystem::path& png, std::string* error = nullptr);
  // A named sprite for a rectangle of a loaded atlas; false with `error` when it does not fit.
  bool AddRegion(std::string_view spriteName, std::string_view atlasName, glm::vec4 rect, std::string* error = nullptr);
  // A white (tint it with the image colour) shape of `size` pixels, kept under `name`.
  SpritePtr MakeShape(std::string_view name, ShapeKind kind, glm::ivec2 size);
  // The sprite of this name, or nullptr.
  SpritePtr Get(std::string_view name) const;

private:
  std::map<std::string, std::shared_ptr<const SpriteTexture>, std::less<>> atlases_;
  std::map<std::string, SpritePtr, std::less<>> sprites_;
};

} // namespace engine
