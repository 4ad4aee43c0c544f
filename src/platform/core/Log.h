#pragma once
// The console log, on stderr so headless reports keep stdout for their JSON.
// Game and platform code format with fmt; spdlog stays behind this header.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <typeinfo>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

// Writes one line to the console log.
void Write(Level level, std::string_view message);
// Lines below this level are dropped (the default is Info).
void SetLevel(Level level);

// Writes one line at the highest level, flushes the log and aborts, in every build type: for
// faults in the program itself (an empty handle used, a system nobody installed) that must stop
// at once rather than run on as undefined behaviour.
[[noreturn]] void Abort(std::string_view message);
// The readable name of a type for such lines: "engine::StoreSystem".
std::string TypeName(const std::type_info& type);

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

template <typename... Args> [[noreturn]] void Fatal(fmt::format_string<Args...> f, Args&&... args) {
  Abort(fmt::format(f, std::forward<Args>(args)...));
}

} // namespace engine::log
