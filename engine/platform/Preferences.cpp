#include "engine/platform/Preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

enum EntryType { kInt = 0, kFloat = 1, kString = 2 };

Preferences* g_current = nullptr;

// A statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("preferences: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw std::runtime_error("preferences: " + msg);
  }
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

}  // namespace

Preferences::Preferences() { OpenDatabase(":memory:"); }

Preferences::~Preferences() {
  if (g_current == this) g_current = nullptr;
  Close();
}

void Preferences::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void Preferences::OpenDatabase(const std::string& path) {
  Close();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    throw std::runtime_error("preferences: " + msg);
  }
  db_ = db;
  try {
    Exec(db_, "PRAGMA journal_mode=DELETE;");
    Exec(db_, kSchema);
    // Reading every row proves the file is a usable store, not just a header.
    Statement check(db_, "SELECT key, type, value FROM prefs;");
    int step;
    while ((step = sqlite3_step(check.get())) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE) throw std::runtime_error(std::string("preferences: ") + sqlite3_errmsg(db_));
    Statement integrity(db_, "PRAGMA quick_check;");
    if (sqlite3_step(integrity.get()) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(integrity.get(), 0))) != "ok") {
      throw std::runtime_error("preferences: the file failed its integrity check");
    }
  } catch (...) {
    Close();
    throw;
  }
}

std::optional<std::string> Preferences::Open(const std::string& path) {
  path_ = path;
  try {
    OpenDatabase(path);
    return std::nullopt;
  } catch (const std::exception& e) {
    // Keep the player's bytes: move the file aside under a new name and start empty.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::string aside = path + ".unreadable-" + std::to_string(stamp);
    for (int n = 1; fs::exists(aside); ++n) aside = path + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
      Log::Error("Preferences file " + path + " is unreadable (" + e.what() + ") and could not be moved aside (" +
                 ec.message() + "); using preferences in memory only, nothing will be saved");
      OpenDatabase(":memory:");
      return std::nullopt;
    }
    // The journal of a bad file belongs with it.
    fs::rename(path + "-journal", aside + "-journal", ec);
    Log::Error("Preferences file " + path + " is unreadable (" + e.what() + "); kept it as " + aside +
               " and started with empty preferences");
    OpenDatabase(path);
    return aside;
  }
}

std::optional<Preferences::Value> Preferences::Get(const std::string& key) const {
  Statement s(db_, "SELECT type, value FROM prefs WHERE key = ?1;");
  sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
  switch (sqlite3_column_int(s.get(), 0)) {
    case kInt: return Value(sqlite3_column_int(s.get(), 1));
    case kFloat: return Value(static_cast<float>(sqlite3_column_double(s.get(), 1)));
    default: {
      const unsigned char* text = sqlite3_column_text(s.get(), 1);
      return Value(std::string(text ? reinterpret_cast<const char*>(text) : ""));
    }
  }
}

bool Preferences::HasKey(const std::string& key) const { return Get(key).has_value(); }

// A number saved under the other numeric type still counts: reading it as the
// default would silently throw away the player's progress.
int Preferences::GetInt(const std::string& key, int defaultValue) const {
  auto v = Get(key);
  if (!v) return defaultValue;
  if (const int* i = std::get_if<int>(&*v)) return *i;
  if (const float* f = std::get_if<float>(&*v)) return static_cast<int>(*f);
  Log::Warning("Preferences entry " + key + " holds text where a number was expected; using " +
               std::to_string(defaultValue));
  return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
  auto v = Get(key);
  if (!v) return defaultValue;
  if (const float* f = std::get_if<float>(&*v)) return *f;
  if (const int* i = std::get_if<int>(&*v)) return static_cast<float>(*i);
  Log::Warning("Preferences entry " + key + " holds text where a number was expected; using " +
               FormatFloat(defaultValue));
  return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
  auto v = Get(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : defaultValue;
}

void Preferences::Put(const std::string& key, int type, const Value& value) {
  Exec(db_, "BEGIN IMMEDIATE;");
  try {
    Statement s(db_, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;");
    sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.get(), 2, type);
    if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(s.get(), 3, *i);
    if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(s.get(), 3, *f);
    if (const std::string* t = std::get_if<std::string>(&value)) {
      sqlite3_bind_text(s.get(), 3, t->c_str(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(s.get()) != SQLITE_DONE) throw std::runtime_error(std::string("preferences: ") + sqlite3_errmsg(db_));
    Exec(db_, "COMMIT;");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    throw;
  }
}

void Preferences::SetInt(const std::string& key, int value) { Put(key, kInt, value); }
void Preferences::SetFloat(const std::string& key, float value) { Put(key, kFloat, value); }
void Preferences::SetString(const std::string& key, const std::string& value) { Put(key, kString, value); }

void Preferences::DeleteKey(const std::string& key) {
  Statement s(db_, "DELETE FROM prefs WHERE key = ?1;");
  sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_step(s.get());
}

std::vector<Preferences::Entry> Preferences::All() const {
  std::vector<Entry> out;
  Statement s(db_, "SELECT key FROM prefs ORDER BY key;");
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    out.push_back({key, *Get(key)});
  }
  return out;
}

Preferences& Preferences::Current() {
  if (!g_current) {
    static Preferences fallback;  // in memory: a run without a data folder
    return fallback;
  }
  return *g_current;
}

void Preferences::Current(Preferences* store) { g_current = store; }

}  // namespace engine
