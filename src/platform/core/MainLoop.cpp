#include "platform/core/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <memory>

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
struct BrowserLoop {
  std::function<bool()> frame;
  std::function<void()> finish;
};

void BrowserFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  std::unique_ptr<BrowserLoop> owned(loop);
  owned->finish();
}
} // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> finish) {
  // 0 frames a second: the browser's animation frames set the pace; true: main does not return.
  emscripten_set_main_loop_arg(BrowserFrame, new BrowserLoop{std::move(frame), std::move(finish)}, 0, true);
}
#else
void RunMainLoop(std::function<bool()> frame, std::function<void()> finish) {
  while (frame()) {
  }
  finish();
}
#endif

} // namespace engine
