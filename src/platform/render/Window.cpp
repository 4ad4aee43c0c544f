/*
 * Opens an SDL window with an OpenGL context and shows finished frames, held to the display's rate
 * or running free. Open fills the Impl one step at a time; when a step after SDL's start fails,
 * returning nullptr destroys the half-built Impl, which releases what exists so far. The other
 * members use the window without checking it, relying on Open having succeeded.
 */
#include "platform/render/Window.h"

#include "platform/render/FramePacer.h"
#include "platform/render/GlApi.h"

#include <SDL.h>
#include <fmt/format.h>

#include <charconv>

namespace engine {

std::optional<glm::ivec2> ParseWindowSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  // Returns 0 for a bad number, which is free as a marker because valid sizes start at 1. The
  // whole piece must be consumed: "1280x720x2" splits at the first x, parsing "720x2" stops at the
  // second, and the size is refused. Empty and overflowing pieces fail through ec.
  auto number = [](std::string_view s) -> int {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && v >= 1 && v <= 16384 ? v : 0;
  };
  const int w = number(text.substr(0, x)), h = number(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return glm::ivec2(w, h);
}

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool fullscreen = false;
  std::unique_ptr<FramePacer> pacer; // none when the window runs free

  // The context goes before the window it was made for, and the video subsystem last. Either
  // pointer is still null when Open failed early.
  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {
// Gives 0 when SDL cannot tell the rate.
int DisplayRate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}
} // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER); // later windows pick their own driver
  if (!initialised) {
    error = fmt::format("no video device ({})", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  // Created after SDL's video start has succeeded, so the quit in its destructor matches a
  // successful init.
  w->impl_ = std::make_unique<Impl>();
  // The browser's WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kEmbedded ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gl::kEmbedded ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  // SDL applies these attributes while creating the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
  if (!w->impl_->window) {
    error = fmt::format("cannot open a {}x{} window ({})", options.width, options.height, SDL_GetError());
    return nullptr;
  }
  w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
  if (!w->impl_->context) {
    error = fmt::format("no OpenGL 3.3 core context ({})", SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
  // Held to the display's rate by the swap where the driver does it, else by the pacer; a window
  // asked not to wait (benchmarks) and an offscreen one run free. In a browser the page's
  // animation frames hold it.
  const bool hold = options.vsync && !options.offscreen && !gl::kEmbedded;
  // True when the driver accepted a swap that waits. If it refuses, the interval is set to 0 below
  // and the pacer is told that the swap does not wait.
  const bool swapWaits = hold && SDL_GL_SetSwapInterval(1) == 0;
  if (!swapWaits) SDL_GL_SetSwapInterval(0);
  if (hold) w->impl_->pacer = std::make_unique<FramePacer>(DisplayRate(w->impl_->window), swapWaits);
  w->impl_->fullscreen = options.fullscreen;
  return w;
}

// Defined here, where Impl is complete; the unique_ptr could not delete it from the header.
Window::~Window() = default;

glm::ivec2 Window::drawableSize() const {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(impl_->window, &width, &height);
  // At least 1 each way, so a caller can divide by the height even if SDL reports 0.
  return {std::max(width, 1), std::max(height, 1)};
}

void Window::SetFullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  impl_->fullscreen = fullscreen;
}

bool Window::fullscreen() const { return impl_->fullscreen; }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

void Window::Present() {
  SDL_GL_SwapWindow(impl_->window);
  // Comes after the swap, so the wait does not delay the frame just drawn.
  if (impl_->pacer) impl_->pacer->WaitAfterPresent();
}

int Window::frameRateCap() const { return impl_->pacer ? impl_->pacer->rate() : 0; }

std::string Window::glVersion() const {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString can return null, and a std::string must not be built from that.
  return v ? v : "";
}

std::string Window::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

} // namespace engine
