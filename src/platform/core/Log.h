#pragma once
// The console log, on stderr so headless reports keep stdout for their JSON.
// Game and platform code format with fmt; spdlog stays behind this header.

#include <fmt/format.h>

#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

// Writes one line to the console log.
void Write(Level level, std::string_view message);
// Lines below this level are dropped (the default is Info).
void SetLevel(Level level);

template <typename... Args> void Debug(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args> void Info(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args> void Warn(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args> void Error(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

} // namespace engine::log
