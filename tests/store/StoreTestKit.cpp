/*
 * Gives the store tests controlled surroundings and independent ways to look at the result.
 * Folders, captured stderr and child processes are tied to object lifetimes, so a failing test
 * still cleans up after itself. Child output is gathered through a pipe into one growing string,
 * which both the waiting and the final reaping add to. The SQL helpers open their own connection
 * to the file and so bypass the store, while Mismatches asks the store itself through its read
 * calls.
 */
#include "StoreTestKit.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace store_test {

namespace {

// The root comes first, since it must be readable to be listed. Each entry is then opened up
// before the iterator advances, which is when it descends into a folder. Errors go to ec because
// this runs from a destructor.
void MakeWritable(const fs::path& root) {
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

// Reads until end of file and retries when a signal interrupts. On any other error it returns what
// it has so far.
std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return out;
    }
  }
}

} // namespace

TempDir::TempDir() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char name[] = "/tmp/outpost-store-XXXXXX";
  if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name;
  // Readable by others, so an unprivileged child can look in (never write).
  fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
}

TempDir::~TempDir() {
  // A test may have taken write permission away, and remove_all could not empty such a folder.
  MakeWritable(path_);
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> NamesStartingWith(const fs::path& dir, std::string_view prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

LogCapture::LogCapture() {
  // Anything buffered earlier is pushed out first, so that it lands on the real stderr and not in
  // the capture.
  std::fflush(stderr);
  char name[] = "/tmp/outpost-store-log-XXXXXX";
  file_ = mkstemp(name);
  if (file_ < 0) throw std::runtime_error("mkstemp failed");
  // The file has no name from here on and vanishes when file_ is closed, even if the test process
  // dies.
  unlink(name);
  saved_ = dup(STDERR_FILENO);
  dup2(file_, STDERR_FILENO);
}

LogCapture::~LogCapture() {
  // Called for its side effect: it puts the real stderr back if nobody has asked for the text yet.
  Text();
  close(file_);
}

const std::string& LogCapture::Text() {
  if (!stopped_) {
    stopped_ = true;
    // Must come before dup2, or lines still buffered would go to the restored stderr and be
    // missing from the text.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    // Writing left the shared file offset at the end, so reading without this would return
    // nothing.
    lseek(file_, 0, SEEK_SET);
    text_ = ReadAll(file_);
  }
  return text_;
}

// Goes through Text, so the first call also ends the capture. A line holding both tags counts
// once.
int LogCapture::Problems() {
  std::istringstream lines(Text());
  int count = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos) ++count;
  return count;
}

Child::Child(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execv(args[0], args.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
  // The parent has to drop its write end, or reads would never see end of file after the child
  // exits.
  close(fds[1]);
  pipe_ = fds[0];
}

Child::~Child() {
  if (!reaped_) {
    Kill();
    Wait();
  }
  if (pipe_ >= 0) close(pipe_);
}

bool Child::ReadUntil(const std::function<bool(const std::string&)>& done,
                      std::chrono::steady_clock::time_point deadline) {
  char buf[4096];
  // The condition is tested before reading, so output collected earlier can satisfy it without
  // waiting. The time left is worked out anew each round, so signals and small reads cannot
  // stretch the deadline.
  while (!done(out_)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{pipe_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(pipe_, buf, sizeof buf);
    if (n <= 0) return false; // closed
    out_.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void Child::Kill() {
  // Once reaped, the process id may belong to another process, which must not be killed.
  if (!reaped_) kill(pid_, SIGKILL);
}

int Child::Wait() {
  if (reaped_) return status_;
  // Draining comes before waitpid: a child blocked on a full pipe would never exit. It also means
  // that this blocks until stdout is closed, so a child that runs forever needs Kill first.
  out_ += ReadAll(pipe_);
  while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  return status_;
}

int LineCount(const std::string& output) { return static_cast<int>(std::count(output.begin(), output.end(), '\n')); }

namespace {

// A connection for one helper call, closed on every path.
class Connection {
public:
  Connection(const fs::path& file, int flags) { opened_ = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr); }
  ~Connection() { sqlite3_close(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* get() const { return db_; }
  // Empty when open, else why not.
  std::string Problem() const { return opened_ == SQLITE_OK ? "" : std::string("cannot open: ") + sqlite3_errmsg(db_); }

private:
  sqlite3* db_ = nullptr;
  int opened_ = SQLITE_ERROR;
};

std::string ColumnText(sqlite3_stmt* row, int column) {
  // The text is fetched before its size, since that call may convert the value and the byte count
  // must match the converted form. Using the count keeps embedded nul bytes.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, column))) : "";
}

} // namespace

std::string ExecSql(const fs::path& file, const std::string& sql) {
  Connection db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!db.Problem().empty()) return db.Problem();
  char* error = nullptr;
  const int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error);
  // Copied into a string before sqlite3_free releases the buffer it may come from.
  const std::string message = rc == SQLITE_OK ? "" : (error != nullptr ? error : sqlite3_errstr(rc));
  sqlite3_free(error);
  return message;
}

std::string IntegrityCheck(const fs::path& file) {
  Connection db(file, SQLITE_OPEN_READWRITE);
  if (!db.Problem().empty()) return db.Problem();
  std::string result;
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &check, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
    result += ColumnText(check, 0);
    // Put back to SQLITE_OK so the loop asks for the next row. A complete run ends with
    // SQLITE_DONE; a failed prepare skips the loop and is reported below.
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE) result += std::string(" error: ") + sqlite3_errmsg(db.get());
  sqlite3_finalize(check);
  return result;
}

// The prefix comes from the kind column alone: kind 0 with value 5 gives "i:5", and an unlisted
// kind gives "?:", so it shows up in a comparison instead of being dropped.
RawRows ReadRawRows(const fs::path& file) {
  RawRows rows;
  Connection db(file, SQLITE_OPEN_READONLY);
  if (!db.Problem().empty()) throw std::runtime_error(db.Problem());
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db.get(), "SELECT key, kind, value FROM prefs", -1, &select, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("cannot read the rows: ") + sqlite3_errmsg(db.get()));
  while (sqlite3_step(select) == SQLITE_ROW) {
    std::string value;
    switch (sqlite3_column_int(select, 1)) {
    case 0:
      value = "i:" + std::to_string(sqlite3_column_int64(select, 2));
      break;
    case 1:
      value = fmt::format("f:{}", sqlite3_column_double(select, 2));
      break;
    case 2:
      value = "t:" + ColumnText(select, 2);
      break;
    default:
      value = "?:" + ColumnText(select, 2);
    }
    rows[ColumnText(select, 0)] = value;
  }
  sqlite3_finalize(select);
  return rows;
}

std::string RunUnprivileged(const std::function<std::string()>& check) {
  if (geteuid() != 0) return check();
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  // Empties the stdio buffers so the forked child does not inherit pending output.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    // Groups and group id are dropped first, because after setuid the process no longer has the
    // right to change them.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
      result = "could not become nobody";
    else
      result = check();
    const char* p = result.data();
    size_t left = result.size();
    // A write to a pipe may take only part of the data, so the rest is sent in further rounds.
    while (left > 0) {
      const ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result = ReadAll(fds[0]);
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A check that crashed may have sent nothing, which would read as a pass; the added line makes
  // the result non-empty.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    result += fmt::format("\nunprivileged check died (status {})", status);
  return result;
}

namespace {
Expected Make(std::string key, Expected::Is is) {
  Expected e;
  e.key = std::move(key);
  e.is = is;
  return e;
}
} // namespace

Expected Absent(std::string key) { return Make(std::move(key), Expected::Is::Absent); }
Expected IntIs(std::string key, int value) {
  Expected e = Make(std::move(key), Expected::Is::Int);
  e.intValue = value;
  return e;
}
Expected FloatIs(std::string key, float value) {
  Expected e = Make(std::move(key), Expected::Is::Float);
  e.floatValue = value;
  return e;
}
Expected TextIs(std::string key, std::string value) {
  Expected e = Make(std::move(key), Expected::Is::Text);
  e.text = std::move(value);
  return e;
}

// Every key is read as all three kinds, and a read of the wrong kind must return its fallback. For
// IntIs("y", 3) that means 3 from ReadInt, -1234.5 from ReadFloat and "<fallback>" from
// ReadString.
std::string Mismatches(const engine::PreferenceStore& store, const std::vector<Expected>& expected) {
  // Sentinels no case stores, so a fallback can be told from a stored value.
  constexpr int kNoInt = -123457;
  constexpr float kNoFloat = -1234.5f;
  const std::string kNoText = "<fallback>";
  std::string out;
  auto report = [&](const Expected& e, std::string_view what, const std::string& got) {
    out += fmt::format("key '{}': {} read {}\n", e.key, what, got);
  };
  for (const Expected& e : expected) {
    const bool present = e.is != Expected::Is::Absent;
    if (store.Contains(e.key) != present) report(e, "Contains", present ? "false" : "true");
    const int i = store.ReadInt(e.key, kNoInt);
    const float f = store.ReadFloat(e.key, kNoFloat);
    const std::string s = store.ReadString(e.key, kNoText);
    const int wantInt = e.is == Expected::Is::Int ? e.intValue : kNoInt;
    const float wantFloat = e.is == Expected::Is::Float ? e.floatValue : kNoFloat;
    const std::string wantText = e.is == Expected::Is::Text ? e.text : kNoText;
    if (i != wantInt) report(e, "ReadInt", fmt::format("{} (want {})", i, wantInt));
    // Written as a negated equality so that a NaN is reported too. The comparison is exact,
    // without tolerance.
    if (!(f == wantFloat)) report(e, "ReadFloat", fmt::format("{} (want {})", f, wantFloat));
    if (s != wantText)
      report(e, "ReadString", fmt::format("'{}' (want '{}')", s.substr(0, 40), wantText.substr(0, 40)));
  }
  return out;
}

} // namespace store_test
