// Helper process for the store tests.
//
//   prefs_crash_child churn FILE
//     Runs frames forever (until killed). Frame n sets a, b (int) and flushes,
//     then c (float), d (text) and e (int) and flushes again, all to base + n,
//     where base is the stored `a` at start; then it ends the frame. A frame
//     committed by halves shows as keys that disagree. Every 7th frame starts
//     with RemoveAll, so a torn one can also show as missing keys. Prints each
//     counter the store thread reports committed, one a line.
//
//   prefs_crash_child dump FILE i:KEY f:KEY s:KEY ...
//     Prints KEY=VALUE for each key read as the given kind, or KEY=absent.
//     Floats print as their bit pattern, so the reader compares exactly.

#include "platform/store/PreferenceStore.h"

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

void WriteLine(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = write(STDOUT_FILENO, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

int Churn(const char* file) {
  engine::PreferenceStore store{std::filesystem::path(file)};
  if (!store.persistent()) return 2;
  const int base = store.ReadInt("a", 0);
  // Each frame flushes twice, each time with changes, so frame n ends on ticket 2n.
  store.SetCommitListener([base](uint64_t ticket) {
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%llu\n", static_cast<unsigned long long>(base + ticket / 2));
    WriteLine(line, static_cast<size_t>(length));
  });
  const std::string pad(300, 'p'); // spreads a frame over more than one page
  for (int n = 1;; ++n) {
    const int value = base + n;
    if (n % 7 == 0) store.RemoveAll();
    store.WriteInt("a", value);
    store.WriteInt("b", value);
    store.Flush();
    store.WriteFloat("c", static_cast<float>(value));
    store.WriteString("d", std::to_string(value));
    store.WriteString("pad" + std::to_string(n % 13), pad);
    store.WriteInt("e", value);
    store.Flush();
    store.EndFrame();
    // Sometimes a frame's gap, so some frames commit alone and some merge.
    if (n % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

int Dump(const char* file, int count, char** keys) {
  const engine::PreferenceStore store{std::filesystem::path(file)};
  for (int i = 0; i < count; ++i) {
    const std::string arg = keys[i];
    if (arg.size() < 3 || arg[1] != ':') return 3;
    const std::string key = arg.substr(2);
    std::string line = key + "=";
    if (!store.Contains(key)) {
      line += "absent";
    } else if (arg[0] == 'i') {
      line += std::to_string(store.ReadInt(key, 0));
    } else if (arg[0] == 'f') {
      line += std::to_string(std::bit_cast<uint32_t>(store.ReadFloat(key, 0.f)));
    } else {
      line += store.ReadString(key);
    }
    line += '\n';
    WriteLine(line.data(), line.size());
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "churn") == 0) return Churn(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2], argc - 3, argv + 3);
  std::fprintf(stderr, "usage: %s churn FILE | dump FILE i:KEY f:KEY s:KEY...\n", argv[0]);
  return 1;
}
