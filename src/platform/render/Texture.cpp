/*
 * Keeps an RGBA8 pixel buffer at exactly width x height x 4 bytes, whether it comes from a file, a
 * colour or the caller. The id tells textures apart, while the version tells when one texture's
 * pixels have changed.
 */
#include "platform/render/Texture.h"

#include <fmt/format.h>
#include <stb_image.h>

#include <atomic>

namespace engine {

namespace {
// Atomic, so textures made on different threads get different ids. Counting starts at 1.
uint64_t NextTextureId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(NextTextureId()) {
  // Missing bytes become 255 and surplus ones are cut: 12 bytes for a 2 x 2 texture leave its last
  // pixel opaque white.
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path, std::string* error) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = fmt::format("{}: not a readable image ({})", path.string(), stbi_failure_reason());
    return nullptr;
  }
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Solid(const glm::vec4& color, int size) {
  // Adding 0.5 before the cut to a byte rounds to nearest.
  const glm::u8vec4 c(glm::clamp(color, 0.f, 1.f) * 255.f + 0.5f);
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(size * size) * 4);
  for (int i = 0; i < size * size; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  return std::make_shared<Texture>(size, size, std::move(rgba));
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  pixels_ = std::move(rgba);
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
  ++version_;
}

} // namespace engine
