#pragma once
// Helpers for the store tests and for every suite that checks the file: temp
// folders, captured log lines, child processes, raw SQL on a store file, and a
// shared way to state what a store should hold.

#include "platform/store/PreferenceStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace store_test {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed (write bits restored first) when done.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

private:
  fs::path path_;
};

void WriteFile(const fs::path& file, std::string_view bytes);
std::string ReadFile(const fs::path& file);
// Every entry of `dir` whose name starts with `prefix`, sorted.
std::vector<std::string> NamesStartingWith(const fs::path& dir, std::string_view prefix);

// Collects whatever the log writes to stderr while it lives.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // Stops capturing (on first call) and returns what was written.
  const std::string& Text();
  // Warning and error lines so far.
  int Problems();

private:
  int saved_ = -1;
  int file_ = -1;
  bool stopped_ = false;
  std::string text_;
};

// A child process with its stdout on a pipe and its stderr dropped.
class Child {
public:
  explicit Child(const std::vector<std::string>& argv);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Collects stdout until `done(output)` holds; false if the deadline came first or the child
  // closed its stdout. The deadline only bounds a child that stopped making progress.
  bool ReadUntil(const std::function<bool(const std::string& output)>& done,
                 std::chrono::steady_clock::time_point deadline);
  void Kill();
  // Reads the rest of stdout and reaps the child; the raw wait status.
  int Wait();
  const std::string& Output() const { return out_; }

private:
  int pid_ = -1;
  int pipe_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string out_;
};

// Complete lines in `output`.
int LineCount(const std::string& output);

// Runs `sql` on the file through a connection of its own; empty when it worked, else the error.
std::string ExecSql(const fs::path& file, const std::string& sql);
// PRAGMA integrity_check of the file: "ok" when sound.
std::string IntegrityCheck(const fs::path& file);
// Every row of the store's table as key -> "i:<int>", "f:<real>" or "t:<text>" (by its kind
// column), read straight from the file: what the save format holds, whatever the store thinks.
using RawRows = std::map<std::string, std::string>;
RawRows ReadRawRows(const fs::path& file);

// Runs `check` as a process that cannot write folders it does not own: this
// one when we are an ordinary user, a forked child turned into `nobody` when
// we are root (root writes anywhere). Returns what `check` returned: empty
// means it passed.
std::string RunUnprivileged(const std::function<std::string()>& check);

// What one key should read back as, checked through every read call.
struct Expected {
  enum class Is { Absent, Int, Float, Text };
  std::string key;
  Is is = Is::Absent;
  int intValue = 0;
  float floatValue = 0.f;
  std::string text;
};
Expected Absent(std::string key);
Expected IntIs(std::string key, int value);
Expected FloatIs(std::string key, float value);
Expected TextIs(std::string key, std::string value);

// Empty when the store reads as `expected`, else one line per mismatch.
std::string Mismatches(const engine::PreferenceStore& store, const std::vector<Expected>& expected);

} // namespace store_test
