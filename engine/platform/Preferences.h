#pragma once
// The persistent key-value store of the game: integer, float and string entries in
// an SQLite file in the data folder. The entries are read once when the store
// opens; every write goes through to the file as one transaction, so a crash never
// leaves a torn store. Only a file SQLite calls damaged is moved aside (never
// deleted, never over another kept copy). A file that is locked for too long or
// that we may not write is left alone: the store then holds what it could read in
// memory and says once that nothing will be saved.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PreferencesFile;

class Preferences {
 public:
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };
  // What opening a file found.
  struct OpenReport {
    std::optional<std::string> movedAsideTo;  // a damaged file kept under this name
    std::string problem;                      // why the file is not used; empty when it is
  };

  // How long a read or a write waits for another process's lock.
  static constexpr std::chrono::milliseconds kDefaultLockWait{2000};

  // An in-memory store (nothing persists); used until Open and in tests.
  Preferences();
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Opens (or creates) the store at `path` for the game, and logs one line when the
  // file could not be used as it is. A damaged file is moved aside and an empty
  // store is created in its place. A file that stays locked or may not be read or
  // written is left as it is, and the store keeps what it could read in memory.
  OpenReport Open(const std::string& path);
  // Reads the store at `path` without creating or moving anything (a missing file
  // is an empty store). Writes to a store opened this way are refused.
  OpenReport OpenToRead(const std::string& path);
  const std::string& path() const { return path_; }
  // True when writes reach the file; false for a store held in memory only.
  bool persistent() const { return file_ != nullptr; }
  void lockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

  bool HasKey(const std::string& key) const;
  // A number out of the asked type's range, or text where a number is asked for,
  // gives the default with a warning.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  std::optional<Value> Get(const std::string& key) const;
  std::vector<Entry> All() const;

  // Writes return false, leaving the store as it was, when the change could not be
  // stored (the reason is in lastError()); a store in memory always takes them.
  // Several entries given at once are stored together or not at all.
  bool Set(const std::vector<Entry>& entries);
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);
  bool DeleteKey(const std::string& key);
  const std::string& lastError() const { return lastError_; }
  // Called after each change that reached the file: where a platform whose files
  // live in memory until flushed (the browser's) flushes them.
  void onWritten(std::function<void()> f) { onWritten_ = std::move(f); }
  // Entries are written through at once; kept for callers that want to say so.
  void Save() {}

  // The store of the running engine's PreferencesModule (there must be one).
  static Preferences& Current();

 private:
  bool Change(const std::vector<Entry>& entries, const std::vector<std::string>& deletedKeys);
  // Reads the file's entries, and keeps the file for writes when it may be written.
  void Load(std::unique_ptr<PreferencesFile> file);
  // Moves the damaged file aside; nothing (and an empty `error`) when another
  // process already did.
  std::optional<std::string> MoveAside(std::string& error);
  void Reset();

  std::unique_ptr<PreferencesFile> file_;  // set while writes go through to the file
  bool refuseWrites_ = false;
  std::map<std::string, Value> entries_;
  std::string path_;
  std::string lastError_;
  std::chrono::milliseconds lockWait_ = kDefaultLockWait;
  std::function<void()> onWritten_;
};

// A key as a log line can show it: control bytes and bytes past ASCII as \xNN.
std::string PrintableKey(std::string_view key);

}  // namespace engine
