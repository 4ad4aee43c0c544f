#pragma once
// RenderSystem: the engine system that draws every active camera's view after the late-frame
// moment. OpenGL 3.3 in an SDL window, or the null renderer (headless, or when no window can be
// opened). Add it once, before the scenes load:
//
//   auto& render = engine.AddSystem<engine::RenderSystem>(engine, engine::RenderOptions{...});

#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/render/RenderSettings.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Camera;
class Engine;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
class Window;

enum class RendererKind { Null, OpenGL };

struct RenderOptions {
  RendererKind renderer = RendererKind::Null; // OpenGL falls back to Null without a display
  int width = 1280;                           // window, or the nominal screen when null
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;      // hold the window to the display's rate
  bool visible = true;    // false: a hidden window (offscreen captures)
  bool offscreen = false; // draw with no display (headless screenshots)
  std::string title = "Outpost";
};

// What the last frame drew.
struct RenderStats {
  int cameras = 0;
  int meshesDrawn = 0; // draws of every view: a static batch counts once, a skinned one per sub-mesh
  int meshesCulled = 0;
  int staticBatches = 0; // merged meshes of static renderers, drawn or not
  int shadowCasters = 0; // draws into the sun's shadow map (0: no shadow pass)
  int lights = 0;
  int particles = 0;
  int lineSegments = 0;
};

class RenderSystem : public System {
public:
  RenderSystem(Engine& engine, RenderOptions options = {});
  ~RenderSystem() override;

  // The render system of this engine, or nullptr.
  static RenderSystem* Of(const Engine& engine);

  // Renderer in use: "opengl" or "null"; and whether a window is open.
  const char* rendererName() const;
  bool windowed() const;
  // The window, or nullptr when headless.
  Window* window() const;
  // Pixel size of the screen (the window's drawable, or the nominal size when null).
  glm::ivec2 screenSize() const;

  // Ambient light, fog, sky and shadows.
  RenderSettings& settings();
  const RenderStats& stats() const;

  // Draws the current state once more and writes it to a PNG; false (logged) without a window
  // or when the file cannot be written.
  bool Screenshot(const std::filesystem::path& path);
  // The same pixels, RGBA rows from the top; false without a window.
  bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size);

  // The frame-time overlay (F3 on desktop): a bar graph and the figures in a corner.
  void SetFrameTimeOverlay(bool shown);
  void ToggleFrameTimeOverlay();
  bool frameTimeOverlay() const;

  // Screen-space drawing over the scene (pixels, origin bottom left), kept until the next frame
  // starts: on-screen controls and debug views call these every frame they want to be seen.
  void DrawScreenRect(const glm::vec4& rect, const glm::vec4& color); // x, y, width, height
  void DrawScreenText(const glm::vec2& position, std::string_view text, const glm::vec4& color, float scale = 1);

  // Drawn components register while active (done by RenderComponent).
  void Register(Camera& c);
  void Unregister(Camera& c);
  void Register(MeshRenderer& r);
  void Unregister(MeshRenderer& r);
  void Register(SkinnedMeshRenderer& r);
  void Unregister(SkinnedMeshRenderer& r);
  void Register(Light& l);
  void Unregister(Light& l);
  void Register(ParticleSystem& p);
  void Unregister(ParticleSystem& p);
  void Register(LineRenderer& l);
  void Unregister(LineRenderer& l);

  void Input(Engine& engine) override;
  void Render(Engine& engine) override;
  FrameWork frameWork() const override { return FrameWork::Render; }
  void Shutdown(Engine& engine) override;

private:
  template <typename T> void RegisterExisting(Engine& engine);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The screen size the camera queries use: the render system's, else 1280x720.
glm::ivec2 ScreenSize(const Engine& engine);

} // namespace engine
