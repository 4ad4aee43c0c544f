/*
 * Settles once per process which X display to use. EnsureDisplay keeps a non-empty DISPLAY;
 * otherwise it finds Xvfb on PATH, spawns it, reads its display number from a pipe and exports
 * that as DISPLAY, so call it before opening a window.
 */
#include "VirtualDisplay.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace testing_support {

namespace {

// Stays 0 until a spawn: kill() with pid 0 would signal our own process group, hence the check in
// StopXvfb.
pid_t xvfb = 0;

void StopXvfb() {
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
}

std::string FindOnPath(const char* name) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
  for (std::string dir; std::getline(path, dir, ':');)
    if (std::filesystem::exists(std::filesystem::path(dir) / name)) return (std::filesystem::path(dir) / name).string();
  return {};
}

// Starts Xvfb on a free display number (it writes the number to our pipe) and returns ":N".
std::string StartXvfb(const std::string& binary, std::string& why) {
  int fds[2];
  if (pipe(fds) != 0) return why = "no pipe for Xvfb", "";
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {binary.c_str(), "-displayfd", fd.c_str(), "-screen",  "0",
                        "1280x720x24",  "-nolisten",  "tcp",      "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end, under the same number that -displayfd names.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const int rc = posix_spawn(&xvfb, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our copy open, a dying Xvfb would cause no end of file, and the loop below would sit out
  // its timeout.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return why = "cannot start Xvfb", "";
  }
  std::atexit(StopXvfb);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Each byte gets up to 10 seconds; "99" and a newline give ":99".
  char c = 0;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return why = "Xvfb did not report a display", "";
  return ":" + number;
}

} // namespace

bool EnsureDisplay(std::string& why) {
  static std::string reason;
  // Later calls repeat the first result and reason, even after a failure.
  static const bool ok = [] {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (const char* d = std::getenv("DISPLAY"); d && *d) return true;
    const std::string binary = FindOnPath("Xvfb");
    if (binary.empty()) return reason = "no display and no Xvfb (install xvfb)", false;
    const std::string display = StartXvfb(binary, reason);
    if (display.empty()) return false;
    setenv("DISPLAY", display.c_str(), 1);
    return true;
  }();
  why = reason;
  return ok;
}

} // namespace testing_support
