/*
 * Picks the folder for saved data from the command line, the environment or the home folder,
 * creates it and makes its path absolute. The first usable setting decides; an empty path tells
 * the caller that nothing can be kept on disk.
 */
#include "platform/store/DataFolder.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> FromEnv(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so the search moves on to the next source.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return fs::path(value);
}

} // namespace

fs::path ResolveDataFolder(std::optional<fs::path> cliDir) {
  fs::path dir;
  std::string_view source;
  if (cliDir && !cliDir->empty()) {
    dir = *cliDir;
    source = "--data-dir";
  } else if (auto env = FromEnv("OUTPOST_DATA_DIR")) {
    dir = *env;
    source = "OUTPOST_DATA_DIR";
  } else if (auto xdg = FromEnv("XDG_DATA_HOME"); xdg && xdg->is_absolute()) {
    dir = *xdg / "outpost";
    source = "XDG_DATA_HOME";
  } else if (auto home = FromEnv("HOME")) {
    dir = *home / ".local" / "share" / "outpost";
    source = "HOME";
  } else {
    log::Warn("data folder: none of --data-dir, OUTPOST_DATA_DIR, XDG_DATA_HOME or HOME is set; "
              "progress is kept in memory this session");
    return {};
  }

  std::error_code ec;
  fs::create_directories(dir, ec);
  // Makes a path that exists but is no folder end in the warning below.
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  // A failure here does not fall back to the next source.
  if (ec) {
    log::Warn("data folder: cannot create {} (from {}): {}; progress is kept in memory this session", dir.string(),
              source, ec.message());
    return {};
  }
  // A later change of working folder must not move the saves.
  fs::path absolute = fs::absolute(dir, ec);
  if (!ec) dir = absolute.lexically_normal();
  // "/srv/data/" has an empty last part, so its parent "/srv/data" is taken; "/" is its own parent
  // and stays.
  if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path(); // drop a trailing slash
  log::Info("data folder: {} (from {})", dir.string(), source);
  return dir;
}

} // namespace engine
