#include "platform/store/PrefsDatabase.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine::prefs {
namespace fs = std::filesystem;

namespace {

// Another process (a second copy of the game, a backup tool) may hold the file
// for a moment at startup; the frame loop is not running yet, so waiting is fine.
constexpr int kOpenBusyTimeoutMs = 1000;
// About 1 MB of WAL: a few hundred small commits. Checkpoints then stay short
// and the WAL file stays small on a phone's storage.
constexpr int kCheckpointPages = 256;
// A checkpoint that could not finish (a reader still on older pages) is tried again once the WAL
// has grown by this much more.
constexpr int kCheckpointRetryPages = 64;

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)";
constexpr const char* kSelectSql = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsertSql = "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kRemoveSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kRemoveAllSql = "DELETE FROM prefs";

// Runs a statement that needs no row read back; SQLITE_OK when it finished.
int Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  const int reset = sqlite3_reset(statement);
  return (rc == SQLITE_DONE || rc == SQLITE_ROW) ? reset : rc;
}

void Finalize(sqlite3_stmt*& statement) {
  if (statement == nullptr) return;
  // Step() has reset every statement, so a code here is new information.
  if (const int rc = sqlite3_finalize(statement); rc != SQLITE_OK)
    log::Debug("prefs: finalizing a statement reported {}", sqlite3_errstr(rc));
  statement = nullptr;
}

void CloseHandle(sqlite3*& db) {
  if (db == nullptr) return;
  if (const int rc = sqlite3_close(db); rc != SQLITE_OK) {
    log::Warn("prefs: closing the store failed ({}); it is closed once its statements end", sqlite3_errstr(rc));
    if (const int later = sqlite3_close_v2(db); later != SQLITE_OK)
      log::Warn("prefs: deferred close failed too ({})", sqlite3_errstr(later));
  }
  db = nullptr;
}

// First column of the first row, and of any further rows after a "; ".
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  out.clear();
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, 0, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (!out.empty()) out += "; ";
    out += text != nullptr ? text : "";
  }
  const int reset = sqlite3_reset(statement);
  Finalize(statement);
  return rc == SQLITE_DONE ? reset : rc;
}

int Exec(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, 0, &statement, nullptr);
  if (rc == SQLITE_OK) rc = Step(statement);
  Finalize(statement);
  return rc;
}

struct LoadReport {
  int ignored = 0;
  int adjusted = 0;
};

std::string_view ColumnText(sqlite3_stmt* row, int column) {
  // Text first, then bytes: the order SQLite needs for the length to match.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  const int bytes = sqlite3_column_bytes(row, column);
  return text != nullptr ? std::string_view(text, static_cast<size_t>(bytes)) : std::string_view{};
}

template <typename T> bool ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end && !text.empty();
}

int32_t ClampToInt(int64_t value, bool& adjusted) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  if (value < lo || value > hi) adjusted = true;
  return static_cast<int32_t>(value < lo ? lo : value > hi ? hi : value);
}

bool DecodeInt(sqlite3_stmt* row, int type, int32_t& out, bool& adjusted) {
  switch (type) {
  case SQLITE_INTEGER:
    out = ClampToInt(sqlite3_column_int64(row, 2), adjusted);
    return true;
  case SQLITE_FLOAT: {
    const double d = sqlite3_column_double(row, 2);
    if (!std::isfinite(d)) return false;
    const double whole = std::trunc(d);
    adjusted = true;
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    out = static_cast<int32_t>(whole < lo ? lo : whole > hi ? hi : whole);
    return true;
  }
  case SQLITE_TEXT: {
    int64_t parsed = 0;
    if (!ParseWhole(ColumnText(row, 2), parsed)) return false;
    adjusted = true;
    out = ClampToInt(parsed, adjusted);
    return true;
  }
  default:
    return false; // blob or null
  }
}

bool DecodeFloat(sqlite3_stmt* row, int type, float& out, bool& adjusted) {
  double d = 0;
  switch (type) {
  case SQLITE_INTEGER:
    d = static_cast<double>(sqlite3_column_int64(row, 2));
    break;
  case SQLITE_FLOAT:
    d = sqlite3_column_double(row, 2);
    break;
  case SQLITE_TEXT:
    if (!ParseWhole(ColumnText(row, 2), d)) return false;
    adjusted = true;
    break;
  default:
    return false;
  }
  if (std::isnan(d)) return false;
  constexpr double limit = std::numeric_limits<float>::max();
  // Infinity is a float the game can write; a finite double past float range is an edit.
  if (std::isfinite(d) && std::fabs(d) > limit) {
    d = d > 0 ? limit : -limit;
    adjusted = true;
  }
  out = static_cast<float>(d);
  return true;
}

bool DecodeText(sqlite3_stmt* row, int type, std::string& out, bool& adjusted) {
  if (type != SQLITE_TEXT && type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
  adjusted = type != SQLITE_TEXT; // a number keeps its SQL spelling
  out.assign(ColumnText(row, 2));
  return true;
}

// Hand-edited rows never stop the game: rows that cannot mean a value are
// skipped, rows that nearly fit are coerced to their kind.
void DecodeRow(sqlite3_stmt* row, ValueMap& values, LoadReport& report) {
  const int keyType = sqlite3_column_type(row, 0);
  const int kindType = sqlite3_column_type(row, 1);
  const int valueType = sqlite3_column_type(row, 2);
  if (keyType == SQLITE_NULL || keyType == SQLITE_BLOB || kindType != SQLITE_INTEGER) {
    ++report.ignored;
    return;
  }
  StoredValue value;
  bool adjusted = false, ok = false;
  switch (sqlite3_column_int64(row, 1)) {
  case static_cast<int>(Kind::Int):
    value.kind = Kind::Int;
    ok = DecodeInt(row, valueType, value.intValue, adjusted);
    break;
  case static_cast<int>(Kind::Float):
    value.kind = Kind::Float;
    ok = DecodeFloat(row, valueType, value.floatValue, adjusted);
    break;
  case static_cast<int>(Kind::Text):
    value.kind = Kind::Text;
    ok = DecodeText(row, valueType, value.text, adjusted);
    break;
  default:
    break;
  }
  if (!ok) {
    ++report.ignored;
    return;
  }
  if (adjusted) ++report.adjusted;
  values.insert_or_assign(std::string(ColumnText(row, 0)), std::move(value));
}

int LoadRows(sqlite3_stmt* select, ValueMap& values, LoadReport& report) {
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) DecodeRow(select, values, report);
  const int reset = sqlite3_reset(select);
  return rc == SQLITE_DONE ? reset : rc;
}

void LogEdits(const fs::path& file, const LoadReport& report) {
  if (report.ignored == 0 && report.adjusted == 0) return;
  log::Warn("prefs: {} has hand-edited rows: ignored {} that hold no usable value, adjusted {} to fit their kind",
            file.string(), report.ignored, report.adjusted);
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[32] = "unknown-time";
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += std::string(suffix);
  return out;
}

// Keeps the damaged file (and its journal pair) for a bug report instead of
// deleting a player's progress. A journal left beside a fresh file would be
// replayed into it, so one that cannot be moved is removed.
bool MoveAside(const fs::path& file, fs::path& movedTo) {
  std::error_code ec;
  const std::string stamp = ".corrupt-" + UtcStamp();
  movedTo = WithSuffix(file, stamp);
  for (int n = 2; fs::exists(movedTo, ec) || fs::exists(WithSuffix(movedTo, "-wal"), ec); ++n)
    movedTo = WithSuffix(file, stamp + "_" + std::to_string(n));
  fs::rename(file, movedTo, ec);
  if (ec) return false;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!fs::exists(companion, ec)) continue;
    fs::rename(companion, WithSuffix(movedTo, suffix), ec);
    if (ec && !fs::remove(companion, ec)) return false;
  }
  return true;
}

std::string FileUri(const fs::path& file) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  std::string uri = "file:";
  for (const char c : (ec ? file : absolute).string()) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr char hex[] = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += hex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri;
}

// SQLite gives a new -wal or -shm the main file's mode. Made while the file was read-only, they
// stay read-only once it can be written again, and SQLite would then open the store read-only.
// They are the store's own files, so they get back the write access the main file has (never
// less than they had).
void MatchCompanionModes(const fs::path& file) {
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  std::error_code ec;
  const fs::perms writable = fs::status(file, ec).permissions() & kWrite;
  if (ec || writable == fs::perms::none) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = WithSuffix(file, suffix);
    const fs::file_status status = fs::status(companion, ec);
    if (!ec && fs::exists(status) && (status.permissions() & writable) != writable)
      fs::permissions(companion, writable, fs::perm_options::add, ec);
  }
}

int OnWalCommit(void* self, sqlite3*, const char*, int pages) {
  *static_cast<int*>(self) = pages;
  return SQLITE_OK;
}

} // namespace

PrefsDatabase::~PrefsDatabase() { Close(); }

PrefsDatabase::Problem PrefsDatabase::Fail(int rc, const char* what) {
  lastError_ = fmt::format("{}: {}", what, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  lastCode_ = rc;
  switch (rc & 0xff) {
  case SQLITE_NOTADB:
  case SQLITE_CORRUPT:
  case SQLITE_FORMAT:
    return Problem::Damaged;
  default:
    return Problem::Unwritable;
  }
}

// A problem SQLite did not report as an error code: `rc` is the code it stands for.
PrefsDatabase::Problem PrefsDatabase::Refuse(int rc, std::string why) {
  lastError_ = std::move(why);
  lastCode_ = rc;
  return (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN ? Problem::Unwritable : Problem::Damaged;
}

int PrefsDatabase::Prepare(const char* sql, sqlite3_stmt** out) {
  return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

// SQLite deletes a -wal and -shm it cannot use when the connection closes,
// which would destroy them before we could move them aside with their file.
// An immutable open reads the main file alone and touches nothing beside it,
// so a file that is not SQLite at all is caught first. Damage further in is
// left to quick_check on the real open: an immutable read can see a page
// mid-write by another process, the magic header never changes.
static bool NotSqlite(const fs::path& file, std::string& why) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return false;
  sqlite3* probe = nullptr;
  int rc = sqlite3_open_v2((FileUri(file) + "?mode=ro&immutable=1").c_str(), &probe,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  std::string ignored;
  if (rc == SQLITE_OK) rc = QueryText(probe, "PRAGMA schema_version", ignored);
  if ((rc & 0xff) == SQLITE_NOTADB) why = std::string("check: ") + sqlite3_errstr(rc);
  CloseHandle(probe);
  return (rc & 0xff) == SQLITE_NOTADB;
}

PrefsDatabase::Problem PrefsDatabase::TryOpen(const fs::path& file, ValueMap* values, int busyTimeoutMs) {
  std::string why;
  if (NotSqlite(file, why)) return Refuse(SQLITE_NOTADB, std::move(why));
  MatchCompanionModes(file); // left read-only by an earlier read-only moment, this run's or the last
  int rc =
      sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Fail(rc, "open");
  if ((rc = sqlite3_extended_result_codes(db_, 1)) != SQLITE_OK) return Fail(rc, "open");
  if ((rc = sqlite3_busy_timeout(db_, busyTimeoutMs)) != SQLITE_OK) return Fail(rc, "open");

  std::string answer;
  if ((rc = QueryText(db_, "PRAGMA quick_check", answer)) != SQLITE_OK) return Fail(rc, "check");
  if (answer != "ok") return Refuse(SQLITE_CORRUPT, "quick_check: " + answer);
  // Another layout under our table name must be found before anything is
  // written (even the journal mode), so the file is moved aside as it was.
  // A plain SQL error while preparing means exactly that.
  auto schema = [&](int code, const char* what) {
    const Problem p = Fail(code, what);
    return (code & 0xff) == SQLITE_ERROR ? Problem::Damaged : p;
  };
  auto prepareTableStatements = [&] {
    int code = Prepare(kUpsertSql, &upsert_);
    if (code == SQLITE_OK) code = Prepare(kRemoveSql, &remove_);
    if (code == SQLITE_OK) code = Prepare(kRemoveAllSql, &removeAll_);
    if (code == SQLITE_OK) code = sqlite3_prepare_v3(db_, kSelectSql, -1, 0, &select_, nullptr);
    return code;
  };
  if ((rc = QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", answer)) != SQLITE_OK)
    return Fail(rc, "schema");
  const bool hasTable = answer != "0";
  if (hasTable && (rc = prepareTableStatements()) != SQLITE_OK) return schema(rc, "schema");

  if ((rc = QueryText(db_, "PRAGMA journal_mode=WAL", answer)) != SQLITE_OK) return Fail(rc, "journal");
  if (answer != "wal") return Refuse(SQLITE_CANTOPEN, "journal: WAL unavailable, got " + answer);
  // FULL syncs the WAL on every commit: a purchase survives a power cut.
  if ((rc = Exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Fail(rc, "synchronous");
  if (sqlite3_db_readonly(db_, "main") != 0) return Refuse(SQLITE_READONLY, "the file is read-only");
  if (!hasTable) {
    if ((rc = Exec(db_, kCreateSql)) != SQLITE_OK) return schema(rc, "schema");
    if ((rc = prepareTableStatements()) != SQLITE_OK) return schema(rc, "schema");
  }
  if ((rc = Prepare("BEGIN IMMEDIATE", &begin_)) != SQLITE_OK) return Fail(rc, "prepare");
  if ((rc = Prepare("COMMIT", &commit_)) != SQLITE_OK) return Fail(rc, "prepare");
  if ((rc = Prepare("ROLLBACK", &rollback_)) != SQLITE_OK) return Fail(rc, "prepare");

  if (values != nullptr) {
    LoadReport report;
    rc = LoadRows(select_, *values, report);
    if (rc != SQLITE_OK) return Fail(rc, "load");
    LogEdits(file, report);
  }
  Finalize(select_); // loading happens once

  // Commits run on the store thread and retry on their own schedule; they never wait on a lock.
  if ((rc = sqlite3_busy_timeout(db_, 0)) != SQLITE_OK) return Fail(rc, "open");
  // Our own hook replaces SQLite's auto-checkpoint, which would run inside a commit.
  sqlite3_wal_hook(db_, &OnWalCommit, &walPages_);
  return Problem::None;
}

bool PrefsDatabase::LoadReadOnly(const fs::path& file, ValueMap& values) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return false;
  const std::string uri = FileUri(file);
  // Without write access SQLite may not be able to make the WAL index; an
  // immutable open reads the main file alone, which is still the best we have.
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    values.clear();
    LoadReport report;
    int rc = sqlite3_open_v2((uri + query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db, kSelectSql, -1, 0, &select, nullptr);
    if (rc == SQLITE_OK) rc = LoadRows(select, values, report);
    Finalize(select);
    CloseHandle(db);
    if (rc == SQLITE_OK) {
      LogEdits(file, report);
      return true;
    }
  }
  values.clear();
  return false;
}

PrefsDatabase::Opened PrefsDatabase::Open(const fs::path& file, ValueMap& values) {
  for (int attempt = 0;; ++attempt) {
    values.clear();
    const Problem problem = TryOpen(file, &values, kOpenBusyTimeoutMs);
    if (problem == Problem::None) return Opened::Writable;
    Close();
    values.clear();
    if (problem == Problem::Damaged) {
      fs::path movedTo;
      if (attempt == 0 && MoveAside(file, movedTo)) {
        log::Warn("prefs: {} is not a readable store ({}); moved it to {} and starting fresh", file.string(),
                  lastError_, movedTo.string());
        continue;
      }
      log::Error("prefs: {} is not a readable store ({}) and could not be replaced; "
                 "keeping preferences in memory this session",
                 file.string(), lastError_);
      return Opened::None;
    }
    // Saving can start later only from what is on disk now: a session that could not read a
    // file that is there never writes over it.
    std::error_code ec;
    const bool loaded = LoadReadOnly(file, values);
    const bool retry = loaded || !fs::exists(file, ec);
    log::Warn("prefs: cannot write {} ({}); {}keeping changes in memory{}", file.string(), lastError_,
              loaded ? "loaded the saved values, " : "",
              retry ? " and trying again in the background" : " this session");
    return retry ? Opened::ReadOnly : Opened::None;
  }
}

int PrefsDatabase::Reopen(const fs::path& file) {
  if (db_ != nullptr) return SQLITE_OK;
  // The frame loop is running now: a lock is waited out by the caller's retries, not in here.
  if (TryOpen(file, nullptr, 0) == Problem::None) return SQLITE_OK;
  Close();
  return lastCode_;
}

int PrefsDatabase::Commit(const ChangeBatch& batch) {
  auto bindKey = [&](sqlite3_stmt* statement, const Change& change) {
    const std::string_view key = batch.Key(change);
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  };
  auto apply = [&](const Change& change) {
    if (change.op == Change::Op::Remove) {
      const int rc = bindKey(remove_, change);
      return rc == SQLITE_OK ? Step(remove_) : rc;
    }
    int rc = bindKey(upsert_, change);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(change.kind));
    if (rc == SQLITE_OK) {
      switch (change.kind) {
      case Kind::Int:
        rc = sqlite3_bind_int(upsert_, 3, change.intValue);
        break;
      case Kind::Float:
        rc = sqlite3_bind_double(upsert_, 3, change.floatValue);
        break;
      case Kind::Text: {
        const std::string_view text = batch.Text(change);
        rc = sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        break;
      }
      }
    }
    return rc == SQLITE_OK ? Step(upsert_) : rc;
  };

  int rc = Step(begin_);
  if (rc == SQLITE_OK && batch.clearAll) rc = Step(removeAll_);
  for (size_t i = 0; rc == SQLITE_OK && i < batch.changes.size(); ++i) rc = apply(batch.changes[i]);
  if (rc == SQLITE_OK) rc = Step(commit_);
  if (rc == SQLITE_OK) return rc;

  lastError_ = sqlite3_errmsg(db_);
  // Some errors (a full disk) already ended the transaction; anything still open goes.
  if (sqlite3_get_autocommit(db_) == 0) {
    if (const int undo = Step(rollback_); undo != SQLITE_OK && !rollbackFailureLogged_) {
      rollbackFailureLogged_ = true;
      log::Error("prefs: rolling back a failed save failed too ({})", sqlite3_errmsg(db_));
    }
  }
  return rc;
}

int PrefsDatabase::CheckpointDueAt() const {
  // After an unfinished attempt, wait for more WAL before the next one rather than trying after
  // every commit; a WAL that has started over since is due at the usual size again.
  return unfinishedAt_ > 0 && walPages_ >= unfinishedAt_ ? unfinishedAt_ + kCheckpointRetryPages : kCheckpointPages;
}

PrefsDatabase::Checkpoint PrefsDatabase::CheckpointIfDue() {
  if (db_ == nullptr || walPages_ < CheckpointDueAt()) return Checkpoint::NotDue;
  int walFrames = 0, copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copied);
  if (rc == SQLITE_OK && copied >= walFrames) {
    // Everything is copied: the next commit starts the WAL over from the top.
    walPages_ = 0;
    unfinishedAt_ = 0;
    return Checkpoint::Complete;
  }
  unfinishedAt_ = std::max(walPages_, 1);
  if (rc == SQLITE_OK) return Checkpoint::Partial;
  lastError_ = sqlite3_errmsg(db_);
  lastCode_ = rc;
  return Checkpoint::Failed;
}

void PrefsDatabase::Close() {
  for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &upsert_, &remove_, &removeAll_, &select_})
    Finalize(*statement);
  CloseHandle(db_);
  walPages_ = 0;
  unfinishedAt_ = 0;
}

} // namespace engine::prefs
