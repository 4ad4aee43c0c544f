#pragma once
// A real window for drawing tests (Xvfb and Mesa's software OpenGL): a 320x240 OpenGL render
// system, a main camera at (0, 0, -5) looking along +Z under a plain sky, and a sun; Shoot()
// draws a frame and reads the screenshot back. Skipped with the reason when no display can be had.

#include "VirtualDisplay.h"
#include "support/HeadlessEngine.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"

#include <glm/glm.hpp>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace testing_support {

constexpr glm::vec4 kSky{0.2f, 0.45f, 0.85f, 1};

struct Png {
  int width = 0, height = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data{nullptr, stbi_image_free};
  glm::vec4 At(int x, int y) const { // y from the top
    const stbi_uc* p = data.get() + (static_cast<size_t>(y) * width + x) * 4;
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.f;
  }
  glm::vec3 Rgb(int x, int y) const { return glm::vec3(At(x, y)); }
};

inline Png ReadPng(const std::filesystem::path& path) {
  Png png;
  int channels = 0;
  png.data.reset(stbi_load(path.string().c_str(), &png.width, &png.height, &channels, 4));
  return png;
}

class WindowTest : public HeadlessEngine {
protected:
  void SetUp() override {
    std::string why;
    if (!EnsureDisplay(why)) GTEST_SKIP() << "render test skipped: " << why;
    render = &engine.AddSystem<engine::RenderSystem>(
        engine,
        engine::RenderOptions{.renderer = engine::RendererKind::OpenGL, .width = 320, .height = 240, .vsync = false});
    if (!render->windowed()) GTEST_SKIP() << "render test skipped: no OpenGL window could be opened";
    camera = Make("Camera")->AddComponent<engine::Camera>();
    camera->object().SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -5});
    camera->backgroundColor = kSky;
    sun = Make("Sun")->AddComponent<engine::Light>();
    sun->transform().SetEulerAngles({20, 10, 0}); // shining mostly along +Z, onto the box's face
  }

  Png Shoot(const char* name = "shot.png") {
    Step();
    const auto path =
        (std::getenv("OUTPOST_SHOTS_DIR") ? std::filesystem::path(std::getenv("OUTPOST_SHOTS_DIR")) : folder.path()) /
        name;
    EXPECT_TRUE(render->Screenshot(path));
    Png png = ReadPng(path);
    EXPECT_TRUE(png.data) << "the screenshot is not a readable PNG";
    return png;
  }

  // Screen pixel (x, y from the top) of a world point in the main camera.
  glm::ivec2 PixelOf(const glm::vec3& world) const {
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return {static_cast<int>(s.x), render->screenSize().y - 1 - static_cast<int>(s.y)};
  }

  TempFolder folder;
  engine::RenderSystem* render = nullptr;
  engine::Camera* camera = nullptr;
  engine::Light* sun = nullptr;
};

} // namespace testing_support
