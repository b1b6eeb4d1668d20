#pragma once
// The persistent key-value store of the game: integer, float and string entries in
// an SQLite file in the data folder. Every write is its own transaction, so a crash
// never leaves a torn store. A file that cannot be read is moved aside, never
// deleted, and the game goes on with an empty store.

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class Preferences {
 public:
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  // An in-memory store (nothing persists); used until Open and in tests.
  Preferences();
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Opens (or creates) the store at `path`. A corrupt or unreadable file is renamed
  // beside itself and an empty store is opened in its place; returns the path the
  // bad file was moved to, if any.
  std::optional<std::string> Open(const std::string& path);
  const std::string& path() const { return path_; }

  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  std::optional<Value> Get(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  std::vector<Entry> All() const;
  // Entries are written through at once; kept for callers that want to say so.
  void Save() {}

  // The store of the running game.
  static Preferences& Current();
  static void Current(Preferences* store);

 private:
  void OpenDatabase(const std::string& path);
  void Close();
  void Put(const std::string& key, int type, const Value& value);

  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace engine
