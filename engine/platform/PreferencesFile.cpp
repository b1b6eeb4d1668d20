/*
 * Keeps typed key-value rows in one SQLite table over a single connection that lives as long as
 * its object. Construction opens the connection, checks the content and, in Create mode, adds a
 * missing table; a failure closes the connection again and throws. Reads and writes are then
 * lambdas that return SQLite result codes to a retry loop, which reruns them from their first line
 * while a lock is in the way. Such a lambda must therefore leave nothing behind from a failed
 * attempt. Only the code of the last attempt becomes an exception, sorted by kind.
 */
#include "engine/platform/PreferencesFile.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Kind = PreferencesFileError::Kind;

// These numbers are stored in the type column, so renumbering them would make existing files
// decode wrongly. The int 5 is stored as type 0, value 5.
enum EntryType { kInt = 0, kFloat = 1, kString = 2 };

// The low byte of an extended result code is its primary code. SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY, so it counts as Locked.
Kind KindOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Kind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Kind::Locked;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return Kind::Denied;
    default:
      return Kind::Other;
  }
}

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// SQLite's own message, with the system's reason when there is one ("Permission denied").
std::string Describe(sqlite3* db, int rc) {
  // The connection keeps the message of its latest failed call only, so this must run before
  // another call on `db`. A null `db` still gives the general text for `rc`.
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0 && (rc & 0xff) != SQLITE_BUSY) text += std::string(" (") + std::strerror(sys) + ")";
  if (IsBusy(rc)) text = "another process holds it locked";
  return text;
}

// Runs `attempt` (which returns an SQLite result code) until it is not held up by
// another process's lock, for at most `wait`. SQLite's busy handler already waits
// inside most calls; this covers the cases where SQLite gives up at once to avoid
// a deadlock between two writers.
template <class Attempt>
int WithLockWait(std::chrono::milliseconds wait, Attempt attempt) {
  // The deadline is looked at only after an attempt, so a wait of zero still gives one try.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int rc = attempt();
    if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A prepared statement that finalises itself; `rc` is SQLITE_OK when it prepared.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` may go away before the statement runs.
  // The explicit length keeps zero bytes inside the text.
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // Steps a statement that returns no rows.
  int Run() {
    // A failed prepare comes out here, so callers may bind first without looking at `rc`: binding
    // to a null statement only returns an error code.
    if (rc != SQLITE_OK) return rc;
    const int step = sqlite3_step(stmt_);
    return step == SQLITE_DONE ? SQLITE_OK : step;
  }

  int rc;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string ColumnBytes(sqlite3_stmt* s, int column) {
  // The pointer is fetched before the length because reading a column as text may convert it and
  // change its byte count. NULL and an empty blob give a null pointer, hence an empty string.
  const void* p = sqlite3_column_type(s, column) == SQLITE_BLOB
                      ? sqlite3_column_blob(s, column)
                      : static_cast<const void*>(sqlite3_column_text(s, column));
  const int n = sqlite3_column_bytes(s, column);
  return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// The entry a row holds, or why it holds none.
std::optional<Preferences::Value> DecodeValue(sqlite3_stmt* s, std::string& why) {
  // Column 1 is the type and column 2 the value, so the SELECT must keep the order key, type,
  // value. SQLite can hold any storage class in these columns whatever was declared, so each is
  // checked before it is read. A `break` below leads to the shared mismatch message at the end.
  if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
    why = "its type is not a number";
    return std::nullopt;
  }
  const sqlite3_int64 type = sqlite3_column_int64(s, 1);
  const int storage = sqlite3_column_type(s, 2);
  switch (type) {
    case kInt: {
      if (storage != SQLITE_INTEGER) break;
      const sqlite3_int64 v = sqlite3_column_int64(s, 2);
      // SQLite integers have 64 bits: 3000000000 exceeds INT_MAX (2147483647) and is refused here
      // instead of being cut to a different number.
      if (v < INT_MIN || v > INT_MAX) {
        why = "the int " + std::to_string(v) + " is out of range";
        return std::nullopt;
      }
      return Preferences::Value(static_cast<int>(v));
    }
    case kFloat: {
      // A whole number is accepted as a float: type 1 with the integer 3 gives 3.0f.
      if (storage == SQLITE_INTEGER) return Preferences::Value(static_cast<float>(sqlite3_column_int64(s, 2)));
      if (storage != SQLITE_FLOAT) break;
      const double v = sqlite3_column_double(s, 2);
      // Tested before the cast, since converting a double beyond float's range is undefined. 1e39
      // is finite as a double but above FLT_MAX, about 3.4e38.
      if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
        why = "the float " + std::to_string(v) + " is not a finite float";
        return std::nullopt;
      }
      return Preferences::Value(static_cast<float>(v));
    }
    case kString:
      if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) break;
      return Preferences::Value(ColumnBytes(s, 2));
    default:
      why = "its type " + std::to_string(type) + " is unknown";
      return std::nullopt;
  }
  // SQLite keeps a NaN as NULL, so a "float" with no value is most likely one.
  why = storage == SQLITE_NULL ? "it has no value" : "its value does not match its type";
  return std::nullopt;
}

}  // namespace

PreferencesFile::PreferencesFile(const std::string& path, Mode mode, std::chrono::milliseconds lockWait)
    : path_(path), lockWait_(lockWait) {
  const int flags = SQLITE_OPEN_READWRITE | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK && mode == Mode::ReadExisting) {
    // SQLite usually hands out a connection even when opening fails, and it must be closed before
    // the pointer is reused.
    sqlite3_close(db_);
    db_ = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  }
  if (rc != SQLITE_OK) {
    const std::string why = Describe(db_, rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw PreferencesFileError(KindOf(rc), why);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(lockWait_.count()));
  try {
    Check();
    // A file opened without write access skips this step and stays usable for reading. IF NOT
    // EXISTS covers another process adding the table after Check looked.
    if (mode == Mode::Create && !readOnly() && !hasTable_) {
      const int created = WithLockWait(lockWait_, [&] {
        return Exec(db_,
                    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);");
      });
      if (created != SQLITE_OK) throw PreferencesFileError(KindOf(created), Describe(db_, created));
      hasTable_ = true;
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the connection is
    // closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

PreferencesFile::~PreferencesFile() { sqlite3_close(db_); }

bool PreferencesFile::readOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

// Reading the table list, every row and a quick integrity check proves the file is a
// usable store, not just a good header.
void PreferencesFile::Check() {
  auto fail = [&](int rc) { throw PreferencesFileError(KindOf(rc), Describe(db_, rc)); };
  bool hasTable = false;
  int rc = WithLockWait(lockWait_, [&] {
    Statement tables(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs';");
    if (tables.rc != SQLITE_OK) return tables.rc;
    const int step = sqlite3_step(tables.get());
    hasTable = step == SQLITE_ROW;
    return step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
  });
  if (rc != SQLITE_OK) fail(rc);
  hasTable_ = hasTable;
  if (hasTable) {
    rc = WithLockWait(lockWait_, [&] {
      // A prefs table lacking one of these columns already fails to prepare, with a general SQL
      // error that KindOf sorts as Other, not Damaged.
      Statement rows(db_, "SELECT key, type, value FROM prefs;");
      if (rows.rc != SQLITE_OK) return rows.rc;
      int step;
      // The rows are stepped through only to make SQLite read them; their values are judged later,
      // in ReadAll.
      while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
      }
      return step == SQLITE_DONE ? SQLITE_OK : step;
    });
    if (rc != SQLITE_OK) fail(rc);
  }
  std::string verdict;
  rc = WithLockWait(lockWait_, [&] {
    Statement check(db_, "PRAGMA quick_check;");
    if (check.rc != SQLITE_OK) return check.rc;
    const int step = sqlite3_step(check.get());
    if (step != SQLITE_ROW) return step;
    // quick_check reports damage as result rows, not as an error code. A sound file gives the
    // single row "ok", so the first row is enough to decide.
    verdict = ColumnBytes(check.get(), 0);
    return SQLITE_OK;
  });
  if (rc != SQLITE_OK) fail(rc);
  if (verdict != "ok") throw PreferencesFileError(Kind::Damaged, "the file failed its integrity check");
}

std::vector<Preferences::Entry> PreferencesFile::ReadAll() const {
  std::vector<Preferences::Entry> entries;
  if (!hasTable_) return entries;
  const int rc = WithLockWait(lockWait_, [&] {
    // A retry starts the query over, so rows gathered before the lock got in the way are dropped
    // first.
    entries.clear();
    // The order puts equal keys next to each other, which lets the duplicate test below compare
    // with the last entry only. A row that fails to decode is not added, so a later row with the
    // same key can still count.
    Statement rows(db_, "SELECT key, type, value FROM prefs ORDER BY key;");
    if (rows.rc != SQLITE_OK) return rows.rc;
    int step;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
      if (sqlite3_column_type(rows.get(), 0) == SQLITE_NULL) {
        Log::Warning("Preferences file " + path_ + " has an entry without a key; it is ignored");
        continue;
      }
      std::string key = ColumnBytes(rows.get(), 0);
      std::string why;
      if (auto value = DecodeValue(rows.get(), why)) {
        // A table of another shape may hold a key twice; the first one counts.
        if (entries.empty() || entries.back().key != key) entries.push_back({std::move(key), std::move(*value)});
      } else {
        Log::Warning("Preferences entry " + PrintableKey(key) + " in " + path_ + " is ignored: " + why);
      }
    }
    return step == SQLITE_DONE ? SQLITE_OK : step;
  });
  if (rc != SQLITE_OK) throw PreferencesFileError(KindOf(rc), Describe(db_, rc));
  return entries;
}

void PreferencesFile::Write(const std::vector<Preferences::Entry>& entries,
                            const std::vector<std::string>& deletedKeys) {
  std::string failure;
  const int rc = WithLockWait(lockWait_, [&] {
    // IMMEDIATE takes the write lock up front, so a competing writer is met before anything has
    // changed. If it fails, no transaction is open and there is nothing to roll back.
    int step = Exec(db_, "BEGIN IMMEDIATE;");
    if (step != SQLITE_OK) {
      failure = Describe(db_, step);
      return step;
    }
    auto remove = [&](const std::string& key) {
      Statement s(db_, "DELETE FROM prefs WHERE key = ?1;");
      s.Bind(1, key);
      return s.Run();
    };
    step = Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);");
    // Both loops stop at the first failure. Deletions go first, so a key that is also in `entries`
    // ends up stored.
    for (size_t i = 0; step == SQLITE_OK && i < deletedKeys.size(); ++i) step = remove(deletedKeys[i]);
    for (size_t i = 0; step == SQLITE_OK && i < entries.size(); ++i) {
      const Preferences::Entry& e = entries[i];
      // Deleting before inserting replaces the old value, and clears repeated rows in a table
      // without a unique key. When `entries` holds a=1 and then a=2, the second removes the first
      // and 2 remains.
      step = remove(e.key);
      if (step != SQLITE_OK) break;
      Statement s(db_, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3);");
      s.Bind(1, e.key);
      if (const int* v = std::get_if<int>(&e.value)) {
        sqlite3_bind_int(s.get(), 2, kInt);
        sqlite3_bind_int(s.get(), 3, *v);
      } else if (const float* f = std::get_if<float>(&e.value)) {
        sqlite3_bind_int(s.get(), 2, kFloat);
        sqlite3_bind_double(s.get(), 3, *f);
      } else {
        sqlite3_bind_int(s.get(), 2, kString);
        s.Bind(3, std::get<std::string>(e.value));
      }
      step = s.Run();
    }
    // COMMIT can still meet a lock, for instance from a process that is reading. The transaction
    // is then rolled back and the retry repeats it whole.
    if (step == SQLITE_OK) step = Exec(db_, "COMMIT;");
    if (step != SQLITE_OK) {
      // The message is taken before ROLLBACK, which would replace it on the connection. The result
      // of ROLLBACK is ignored because after some errors, such as a full disk, SQLite may already
      // have rolled back itself.
      failure = Describe(db_, step);
      Exec(db_, "ROLLBACK;");
    }
    return step;
  });
  if (rc != SQLITE_OK) throw PreferencesFileError(KindOf(rc), failure);
}

}  // namespace engine
