#pragma once
// Texture: RGBA8 pixels, rows from the top, loaded from an image file or made in code.

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
  Texture(int width, int height, std::vector<uint8_t> rgba);

  // Loads a PNG, JPEG or TGA; nullptr with `error` (naming the file) when it cannot.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& path, std::string* error = nullptr);
  // A texture of one colour.
  static std::shared_ptr<Texture> Solid(const glm::vec4& color, int size = 1);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Replaces the pixels (same size), bumping the version.
  void SetPixels(std::vector<uint8_t> rgba);
  // Writes in place; call MarkChanged() after, so renderers upload it again.
  uint8_t* MutablePixels() { return pixels_.data(); }
  void MarkChanged() { ++version_; }

  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  uint64_t id_;
  uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
