#pragma once
// Where the game keeps what it saves between runs.

#include <filesystem>
#include <optional>

namespace engine {

// The first that is set and non-empty: the --data-dir value, $OUTPOST_DATA_DIR,
// $XDG_DATA_HOME/outpost (absolute values only, as XDG asks), ~/.local/share/outpost.
// Creates the folder and returns it as an absolute path. When there is no
// usable folder it logs one line and returns an empty path: the session then
// keeps its preferences in memory (PreferenceStore::FileIn gives an empty
// path for it, and an empty path makes a memory-only store).
std::filesystem::path ResolveDataFolder(std::optional<std::filesystem::path> cliDir);

} // namespace engine
