#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/store/PrefsDatabase.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

// The input is the rows of the store's table as a hand edit or another tool may leave them: each
// row three cells (key, kind, value), each cell a type byte (modulo 5: 0 null, 1 integer and 2
// real, each 8 bytes little endian, 3 text and 4 blob, each a length byte and its bytes). A row the
// input cuts short is dropped. The store opens the table, and what it loads must write back and
// load again unchanged.
namespace {

namespace fs = std::filesystem;
using engine::prefs::Kind;
using engine::prefs::PrefsDatabase;
using engine::prefs::StoredValue;
using engine::prefs::ValueMap;

class Cells {
public:
  Cells(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Binds the next cell to parameter `index`; false once the input is used up.
  bool Bind(sqlite3_stmt* statement, int index) {
    uint8_t type = 0;
    if (!Take(&type, 1)) return false;
    switch (type % 5) {
    case 0:
      return sqlite3_bind_null(statement, index) == SQLITE_OK;
    case 1: {
      int64_t value = 0;
      return Take(&value, sizeof value) && sqlite3_bind_int64(statement, index, value) == SQLITE_OK;
    }
    case 2: {
      double value = 0;
      return Take(&value, sizeof value) && sqlite3_bind_double(statement, index, value) == SQLITE_OK;
    }
    default: {
      uint8_t length = 0;
      if (!Take(&length, 1) || size_ - at_ < length) return false;
      const void* bytes = data_ + at_;
      at_ += length;
      return (type % 5 == 3
                  ? sqlite3_bind_text(statement, index, static_cast<const char*>(bytes), length, SQLITE_TRANSIENT)
                  : sqlite3_bind_blob(statement, index, bytes, length, SQLITE_TRANSIENT)) == SQLITE_OK;
    }
    }
  }

private:
  bool Take(void* out, size_t n) {
    if (size_ - at_ < n) return false;
    std::memcpy(out, data_ + at_, n);
    at_ += n;
    return true;
  }
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

void InsertRows(const fs::path& file, const uint8_t* data, size_t size) {
  sqlite3* db = nullptr;
  FuzzCheck(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "cannot open the scratch store");
  sqlite3_stmt* insert = nullptr;
  FuzzCheck(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &insert,
                               nullptr) == SQLITE_OK,
            "the store has no prefs table");
  Cells cells(data, size);
  while (cells.Bind(insert, 1) && cells.Bind(insert, 2) && cells.Bind(insert, 3)) {
    sqlite3_step(insert); // a row the table's constraints refuse is simply not there
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

bool Same(const StoredValue& a, const StoredValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
  case Kind::Int:
    return a.intValue == b.intValue;
  case Kind::Float:
    return std::bit_cast<uint32_t>(a.floatValue) == std::bit_cast<uint32_t>(b.floatValue);
  case Kind::Text:
    return a.text == b.text;
  }
  return false;
}

ValueMap Load(PrefsDatabase& db, const fs::path& file) {
  ValueMap values;
  FuzzCheck(db.Open(file, values) == PrefsDatabase::Opened::Writable, "the scratch store did not open writable");
  return values;
}

} // namespace

int FuzzStoreValues(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const fs::path file = FuzzScratch() / "prefs.db";
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file.string() + suffix));
  {
    PrefsDatabase fresh; // creates the table as the game does
    Load(fresh, file);
  }
  InsertRows(file, data, size);

  PrefsDatabase db;
  const ValueMap loaded = Load(db, file);
  engine::prefs::ChangeBatch batch;
  batch.RemoveAll();
  for (const auto& [key, value] : loaded) {
    FuzzCheck(value.kind != Kind::Float || !std::isnan(value.floatValue), "a NaN float was loaded");
    switch (value.kind) {
    case Kind::Int:
      batch.SetInt(key, value.intValue);
      break;
    case Kind::Float:
      batch.SetFloat(key, value.floatValue);
      break;
    case Kind::Text:
      batch.SetText(key, value.text);
      break;
    }
  }
  FuzzCheck(db.Commit(batch) == 0, "the loaded values cannot be written back");
  db.Close();

  PrefsDatabase again;
  const ValueMap reloaded = Load(again, file);
  FuzzCheck(reloaded.size() == loaded.size(), "values lost or added by a write and load");
  for (const auto& [key, value] : loaded) {
    const auto it = reloaded.find(key);
    FuzzCheck(it != reloaded.end() && Same(it->second, value), "a value changed by a write and load");
  }
  return 0;
}
