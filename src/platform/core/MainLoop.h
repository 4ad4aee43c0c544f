#pragma once
// Who runs the frame loop. On the desktop the game does: `frame` runs until it returns false,
// then `finish`, and RunMainLoop returns. In a browser the page does: RunMainLoop hands `frame`
// to the page's animation frames and returns to the browser without unwinding the caller (its
// locals stay alive, as the loop still uses them); when `frame` returns false the page stops
// calling it and `finish` runs.

#include <functional>

namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr bool kMainLoopReturns = false;
#else
inline constexpr bool kMainLoopReturns = true;
#endif

void RunMainLoop(std::function<bool()> frame, std::function<void()> finish);

} // namespace engine
