/*
 * Gives the fuzz targets their file access and their one way to fail. The first call to
 * FuzzScratch creates a folder named after the process id and points the engine's asset lookup at
 * it; later calls return the same path. WriteScratch goes through FuzzScratch, so writing an input
 * is enough to set that lookup up. Failed writes and missing shipped files end in FuzzCheck, which
 * aborts the process.
 */
#include "fuzz/FuzzSupport.h"

#include "platform/core/Log.h"
#include "platform/data/Assets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

void FuzzQuiet() {
  static const bool quiet = [] {
    engine::log::SetLevel(engine::log::Level::Error);
    return true;
  }();
  (void)quiet;
}

const fs::path& FuzzScratch() {
  static const fs::path folder = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path made = base / ("outpost-fuzz-" + std::to_string(getpid()));
    fs::create_directories(made / "levels");
    engine::UseAssets(engine::AssetLocation{made, {}});
    // Leaves nothing behind when the run ends normally (libFuzzer exits through exit()).
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(FuzzScratch(), ignored);
    });
    return made;
  }();
  return folder;
}

fs::path WriteScratch(std::string_view name, const uint8_t* data, size_t size) {
  fs::path file = FuzzScratch() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Written bytes can still sit in the stream's buffer; flushing before the check makes a full
  // disk fail here, not as a truncated input in a loader.
  FuzzCheck(static_cast<bool>(out.flush()), "cannot write the scratch file");
  return file;
}

std::string ShippedAsset(std::string_view name) {
  std::ifstream in(fs::path(OUTPOST_FUZZ_ASSETS) / name, std::ios::binary);
  FuzzCheck(static_cast<bool>(in), "a shipped asset is missing");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ShippedAssetNames(std::string_view folder, std::string_view extension) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(OUTPOST_FUZZ_ASSETS) / folder))
    if (entry.is_regular_file() && entry.path().extension() == extension) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void FuzzCheck(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}
