#pragma once
// Where the game's data files are at run time, and opening one by its name there.
//
// The assets folder is the first of: the --assets DIR flag, $OUTPOST_ASSETS, assets/ beside the
// executable (the build links one there), and ../share/outpost/assets beside it (the installed
// layout). No path is compiled in, so a moved or installed build still finds its data.
//
//   engine::data::Document doc = engine::OpenAsset("levels/mode1.json");

#include "platform/data/Document.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What the search looks at.
struct AssetSearch {
  std::optional<std::filesystem::path> flag;        // --assets DIR
  std::optional<std::filesystem::path> environment; // $OUTPOST_ASSETS
  std::filesystem::path executableFolder;
};

// The folder found, or an empty one and the reason (one line naming what was tried).
struct AssetLocation {
  std::filesystem::path folder;
  std::string problem;
  explicit operator bool() const { return !folder.empty(); }
};

// The search of this process: $OUTPOST_ASSETS and the folder of the running executable.
AssetSearch AssetSearchHere(std::optional<std::filesystem::path> flag = std::nullopt);
// Finds the folder: a flag or variable that names no folder is an error, not passed over.
AssetLocation LocateAssets(const AssetSearch& search);

// The assets of this run: the location given to UseAssets, else LocateAssets(AssetSearchHere()).
AssetLocation Assets();
// Sets the assets of this run (once at start-up; tests point it at a folder of their own).
// Returns the location in use before.
AssetLocation UseAssets(AssetLocation location);

// The file of the asset `name`, a relative path inside the folder ("levels/mode1.json"). Names
// that are absolute or climb out with ".." are refused: empty, with the reason in `problem`.
std::filesystem::path AssetPath(std::string_view name, std::string* problem = nullptr);
// Opens the data file `name`; its problems are named after it ("levels/mode1.json: ...").
data::Document OpenAsset(std::string_view name);

} // namespace engine
