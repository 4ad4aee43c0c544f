/*
 * Steps an engine by its own clock, and makes and clears temp folders.
 */
#include "support/HeadlessEngine.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace testing_support {

void HeadlessEngine::StepSeconds(double seconds) {
  // The microsecond taken off absorbs rounding in summed frame times, which could otherwise cost
  // an extra frame.
  const double end = engine.time().realtimeSinceStartup + seconds - 1e-6;
  while (engine.time().realtimeSinceStartup < end) Step();
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("outpost-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Owner rights come back first, since entries of a read-only folder cannot be removed; errors go
  // to `ec` because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

} // namespace testing_support
