#pragma once
// Window: an SDL window with an OpenGL 3.3 core context, made current on the calling thread.
// Opened by the render system; the input system pumps its events. A window on a display presents
// at most at the display's rate, with vsync or without it (see FramePacer).

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true; // hold to the display's rate (by the swap, else by sleeping); false runs free
  bool visible = true;
  bool offscreen = false; // SDL's offscreen driver: needs no display, shows nothing, never waits
  std::string title = "Outpost";
};

// "1280x720" as a size; nullopt unless both are whole numbers from 1 to 16384.
std::optional<glm::ivec2> ParseWindowSize(std::string_view text);

class Window {
public:
  // Opens the window; nullptr with `error` when there is no display or no OpenGL 3.3.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size in pixels of what OpenGL draws to.
  glm::ivec2 drawableSize() const;
  // Desktop fullscreen on or off.
  void SetFullscreen(bool fullscreen);
  bool fullscreen() const;
  void SetTitle(const std::string& title);
  // Shows the frame drawn; without a swap that waits for the display, sleeps out the frame.
  void Present();
  // Frames a second a presenting window is held to (the display's rate, 60 when unknown; 0 when
  // it runs free).
  int frameRateCap() const;
  // The OpenGL version string of the context, and SDL's video driver ("x11", "offscreen", ...).
  std::string glVersion() const;
  std::string videoDriver() const;

private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace engine
