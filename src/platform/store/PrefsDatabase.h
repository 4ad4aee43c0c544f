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
    ReadOnly, // values loaded from a file we may not write; the session stays in memory
    None,     // nothing usable on disk; the session stays in memory
  };

  PrefsDatabase() = default;
  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  // Opens or creates the store, moving an unreadable file aside first, and
  // fills `values` with every usable row. Logs one line for anything unusual.
  Opened Open(const std::filesystem::path& file, ValueMap& values);

  // Applies `batch` as one transaction. Returns SQLITE_OK, or the failing
  // (extended) code after rolling back, with LastError() describing it.
  int Commit(const ChangeBatch& batch);

  // Folds the WAL back into the main file once it has grown; SQLITE_OK if
  // nothing was due.
  int CheckpointIfDue();

  const std::string& LastError() const { return lastError_; }
  void Close();

private:
  enum class Problem { None, Damaged, Unwritable };

  Problem TryOpen(const std::filesystem::path& file, ValueMap& values);
  bool LoadReadOnly(const std::filesystem::path& file, ValueMap& values);
  Problem Fail(int rc, const char* what);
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
  bool rollbackFailureLogged_ = false;
  std::string lastError_;
};

} // namespace engine::prefs
