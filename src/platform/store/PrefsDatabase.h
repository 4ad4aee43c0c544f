#pragma once
// The SQLite side of PreferenceStore. One connection, opened, used and closed
// on the store thread only.

#include "platform/store/StoreValues.h"

#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::prefs {

class PrefsDatabase {
public:
  enum class Opened {
    Writable, // values loaded, commits go to disk
    ReadOnly, // the saved values (if any) loaded, but the file cannot be written now; Reopen may work later
    None,     // nothing usable on disk; the session stays in memory
  };
  enum class Checkpoint {
    NotDue,   // the WAL is still small, or an unfinished checkpoint is waiting for it to grow
    Complete, // the WAL is folded back; the next commit starts it over
    Partial,  // a reader still needs older pages; tried again once the WAL has grown some more
    Failed,   // lastError() says why; tried again once the WAL has grown some more
  };

  PrefsDatabase() = default;
  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  // Opens or creates the store, moving an unreadable file aside first, and
  // fills `values` with every usable row. Logs one line for anything unusual.
  Opened Open(const std::filesystem::path& file, ValueMap& values);
  // After Open gave ReadOnly: tries the writable open again without waiting on locks, and
  // without loading the rows (the session already has them). SQLITE_OK once open; otherwise the
  // code of the problem, with lastError() describing it.
  int Reopen(const std::filesystem::path& file);
  bool IsOpen() const { return db_ != nullptr; }

  // Applies `batch` as one transaction. Returns SQLITE_OK, or the failing
  // (extended) code after rolling back, with lastError() describing it.
  int Commit(const ChangeBatch& batch);

  // Folds the WAL back into the main file once it has grown.
  Checkpoint CheckpointIfDue();

  const std::string& lastError() const { return lastError_; }
  // The (extended) SQLite code of the last problem, for telling a busy file from a lasting one.
  int LastCode() const { return lastCode_; }
  void Close();

private:
  enum class Problem { None, Damaged, Unwritable };

  // `values` null: check the table but leave the rows on disk.
  Problem TryOpen(const std::filesystem::path& file, ValueMap* values, int busyTimeoutMs);
  bool LoadReadOnly(const std::filesystem::path& file, ValueMap& values);
  Problem Fail(int rc, const char* what);
  Problem Refuse(int rc, std::string why);
  int CheckpointDueAt() const;
  int Prepare(const char* sql, sqlite3_stmt** out);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  int walPages_ = 0;
  int unfinishedAt_ = 0; // WAL pages at the last checkpoint that could not finish; 0 when none
  int lastCode_ = 0;
  bool rollbackFailureLogged_ = false;
  std::string lastError_;
};

} // namespace engine::prefs
