#pragma once
// What the fuzz targets share: a scratch folder for loaders that read files, quiet logs, and the
// check that stops the run when a loader breaks a promise.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Called first by every target: drops the loaders' warnings (every input has problems; printing
// them would only slow the fuzzer down).
void FuzzQuiet();

// A folder of this process for the files a target writes: on tmpfs where there is one. It is
// also the assets folder of the run, so asset loaders read what a target wrote there.
const std::filesystem::path& FuzzScratch();
// Writes the input to FuzzScratch()/name (creating folders) and returns the path.
std::filesystem::path WriteScratch(std::string_view name, const uint8_t* data, size_t size);

// A shipped data file (the source tree's assets/), for targets that read the input beside the
// files it goes with; a missing one aborts the run.
std::string ShippedAsset(std::string_view name);
// The names of the shipped files in an assets folder with this extension, sorted.
std::vector<std::string> ShippedAssetNames(std::string_view folder, std::string_view extension);

// Aborts with `what` when `holds` is false: the loader broke a promise it makes.
void FuzzCheck(bool holds, std::string_view what);
// Every problem line of a document starts with its name ("levels/mode1.json: ...").
template <typename Lines> void CheckNamed(const Lines& problems, std::string_view name) {
  for (const auto& line : problems)
    FuzzCheck(std::string_view(line).starts_with(name), "a problem line does not name its file");
}
