/*
 * Finds the assets folder once per run and turns asset names into paths and documents. The first
 * call to Assets searches and stores the result, failure included, unless UseAssets has already
 * set one; a mutex guards that shared location. OpenAsset goes through AssetPath, which checks the
 * name before it consults the location, and carries any refusal on as an unreadable document.
 */
#include "platform/data/Assets.h"

#include <fmt/format.h>

#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  // The link names the running binary whatever the working directory is; where it cannot be read,
  // the empty path tells LocateAssets to skip both executable-relative folders.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

bool IsFolder(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

struct Current {
  std::mutex mutex;
  std::optional<AssetLocation> location;
};

Current& TheCurrent() {
  static Current current;
  return current;
}

} // namespace

AssetSearch AssetSearchHere(std::optional<std::filesystem::path> flag) {
  AssetSearch search{std::move(flag), std::nullopt, ExecutableFolder()};
  // A variable set to an empty text counts as not set.
  if (const char* env = std::getenv("OUTPOST_ASSETS"); env && *env) search.environment = env;
  return search;
}

AssetLocation LocateAssets(const AssetSearch& search) {
  if (search.flag) {
    if (IsFolder(*search.flag)) return {*search.flag, {}};
    return {{}, fmt::format("--assets {}: no such folder", search.flag->string())};
  }
  if (search.environment) {
    if (IsFolder(*search.environment)) return {*search.environment, {}};
    return {{}, fmt::format("OUTPOST_ASSETS={}: no such folder", search.environment->string())};
  }
  const std::filesystem::path beside = search.executableFolder / "assets";
  // For an executable in /opt/game/bin this is /opt/game/share/outpost/assets.
  const std::filesystem::path installed = search.executableFolder.parent_path() / "share" / "outpost" / "assets";
  for (const auto& folder : {beside, installed})
    if (!search.executableFolder.empty() && IsFolder(folder)) return {folder, {}};
  return {{},
          fmt::format("no assets folder: none at {} or {}; give --assets DIR or set OUTPOST_ASSETS", beside.string(),
                      installed.string())};
}

AssetLocation Assets() {
  Current& current = TheCurrent();
  std::lock_guard lock(current.mutex);
  if (!current.location) current.location = LocateAssets(AssetSearchHere());
  return *current.location;
}

AssetLocation UseAssets(AssetLocation location) {
  Current& current = TheCurrent();
  std::lock_guard lock(current.mutex);
  // When nothing is stored yet, the search runs now, so the caller still gets a location it can
  // put back later.
  AssetLocation before = current.location ? std::move(*current.location) : LocateAssets(AssetSearchHere());
  current.location = std::move(location);
  return before;
}

std::filesystem::path AssetPath(std::string_view name, std::string* problem) {
  auto refuse = [&](std::string why) {
    if (problem) *problem = std::move(why);
    return std::filesystem::path();
  };
  const std::filesystem::path relative(name);
  if (name.empty() || relative.is_absolute() || relative.has_root_name()) return refuse("not a name inside the assets");
  // Compares whole path components, so "a/../b" is refused while a file called "a..b" is allowed.
  for (const auto& part : relative)
    if (part == "..") return refuse("not a name inside the assets");
  const AssetLocation assets = Assets();
  if (!assets) return refuse(assets.problem);
  return assets.folder / relative;
}

data::Document OpenAsset(std::string_view name) {
  std::string problem;
  const std::filesystem::path file = AssetPath(name, &problem);
  if (file.empty()) return data::Document::Unreadable(std::string(name), fmt::format("cannot be read: {}", problem));
  return data::Document::Open(file, std::string(name));
}

} // namespace engine
