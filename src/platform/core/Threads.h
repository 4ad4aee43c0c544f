#pragma once
// Whether this build can start threads. The browser build has none (a page served over plain
// HTTP to a phone gets no shared memory), so work that runs on a helper thread elsewhere runs on
// the frame loop there, in the same order and with the same results.

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

} // namespace engine
