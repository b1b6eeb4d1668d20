#pragma once
// The SQLite file under the preferences store. It reads every entry at once and
// writes a set of changes as one transaction, waiting a while for a lock that
// another process (a second game, the prefs tool, a backup) holds. What went
// wrong is sorted by kind, because only a damaged file may ever be moved aside.

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Preferences.h"

struct sqlite3;

namespace engine {

class PreferencesFileError : public std::runtime_error {
 public:
  enum class Kind {
    Damaged,  // SQLite says it is not a database, or that it is corrupt
    Locked,   // another process held a lock for longer than we wait
    Denied,   // no permission, a read-only file, a folder in the way
    Other,    // anything else (a full disk, a table of another shape)
  };
  PreferencesFileError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class PreferencesFile {
 public:
  enum class Mode {
    Create,        // open or create the file and its table
    ReadExisting,  // the file exists; create nothing, change nothing
  };

  // Opens the file and checks it can be read; throws PreferencesFileError.
  PreferencesFile(const std::string& path, Mode mode, std::chrono::milliseconds lockWait);
  ~PreferencesFile();
  PreferencesFile(const PreferencesFile&) = delete;
  PreferencesFile& operator=(const PreferencesFile&) = delete;

  // True when the file can be read but SQLite opened it without write access.
  bool readOnly() const;
  // Every usable entry, ordered by key. A row that cannot be an entry (no key, an
  // unknown type, a value that does not fit its type) is logged and left out.
  std::vector<Preferences::Entry> ReadAll() const;
  // Stores `entries` and removes `deletedKeys` in one transaction; throws
  // PreferencesFileError when the change could not be committed.
  void Write(const std::vector<Preferences::Entry>& entries, const std::vector<std::string>& deletedKeys);

 private:
  void Check();

  sqlite3* db_ = nullptr;
  std::string path_;
  std::chrono::milliseconds lockWait_;
  bool hasTable_ = true;
};

}  // namespace engine
