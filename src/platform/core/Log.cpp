/*
 * Sends log lines to one shared stderr logger, created on first use and reached by every function
 * that writes or sets the level. Levels are mapped to the library's own on the way.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine::log {
namespace {

spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("outpost");
    l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    return l;
  }();
  return *logger;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
  case Level::Debug:
    return spdlog::level::debug;
  case Level::Info:
    return spdlog::level::info;
  case Level::Warn:
    return spdlog::level::warn;
  case Level::Error:
    return spdlog::level::err;
  }
  return spdlog::level::info;
}

} // namespace

// The message goes in as an argument, so braces in it are not read as format fields.
void Write(Level level, std::string_view message) { Logger().log(ToSpd(level), "{}", message); }

void SetLevel(Level level) { Logger().set_level(ToSpd(level)); }

void Abort(std::string_view message) {
  Logger().critical("{}", message);
  Logger().flush();
  std::abort();
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, hence free as the deleter; if it fails, the raw name is
  // returned.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace engine::log
