#include "engine/platform/Preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferencesModule.h"
#include "engine/platform/PreferencesFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Renames without ever replacing what is at `to`: two processes that both find the
// same damaged file must not keep one copy over the other.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without that flag: a hard link cannot replace anything either.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  return ::unlink(from.c_str());
}

// Holds a lock on the data folder while alive. SQLite finds a file's journal by
// the file's name, so a connection opened on a file that is then renamed would
// take the journal of whatever store is made under that name for its own: a read
// would play the new store's half-written transaction back into the renamed file
// and delete the journal under its writer. So a store is opened and first read
// only under the folder's lock held shared, and a damaged file is moved aside and
// replaced only under it held exclusive, by one process while no other has a
// connection open. Once read, a connection stays on the right file, as nothing
// renames a store that reads well. Making a store needs no more than shared:
// SQLite's own locks show a store being made as either empty or whole.
class FolderLock {
 public:
  enum class Kind { Shared, Exclusive };
  FolderLock(const fs::path& folder, Kind kind, std::chrono::milliseconds wait) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder we may not list cannot be locked; opening the store there then says what is wrong.
    if (fd_ < 0) return;
    const int operation = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd_, operation) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
        timedOut_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Another process held the folder for longer than the wait.
  bool timedOut() const { return timedOut_; }

 private:
  int fd_ = -1;
  bool timedOut_ = false;
};

constexpr const char* kFolderBusy = "another process holds the data folder locked";

std::string AsideName(const std::string& path, int n) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return path + ".unreadable-" + std::to_string(stamp) + (n > 0 ? "-" + std::to_string(n) : "");
}

}  // namespace

std::string PrintableKey(std::string_view key) {
  std::string out = "'";
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "'";
}

Preferences::Preferences() = default;

Preferences::~Preferences() = default;

void Preferences::Reset() {
  file_.reset();
  entries_.clear();
  refuseWrites_ = false;
  lastError_.clear();
}

void Preferences::Load(std::unique_ptr<PreferencesFile> file) {
  for (Entry& e : file->ReadAll()) entries_.emplace(std::move(e.key), std::move(e.value));
  if (!file->readOnly()) file_ = std::move(file);
}

Preferences::OpenReport Preferences::Open(const std::string& path) {
  Reset();
  path_ = path;
  OpenReport report;
  const fs::path folder = fs::path(path).parent_path();
  std::optional<FolderLock> folderLock;
  folderLock.emplace(folder, FolderLock::Kind::Shared, lockWait_);
  try {
    if (folderLock->timedOut()) throw PreferencesFileError(PreferencesFileError::Kind::Locked, kFolderBusy);
    try {
      Load(std::make_unique<PreferencesFile>(path, PreferencesFile::Mode::Create, lockWait_));
    } catch (const PreferencesFileError& e) {
      if (e.kind() != PreferencesFileError::Kind::Damaged) throw;
      folderLock.reset();
      folderLock.emplace(folder, FolderLock::Kind::Exclusive, lockWait_);
      if (folderLock->timedOut()) throw PreferencesFileError(PreferencesFileError::Kind::Locked, kFolderBusy);
      std::string moveError;
      report.movedAsideTo = MoveAside(moveError);
      if (!moveError.empty()) {
        throw PreferencesFileError(e.kind(), std::string(e.what()) + ", and it could not be moved aside: " + moveError);
      }
      if (report.movedAsideTo) {
        Log::Error("Preferences file " + path + " is unreadable (" + e.what() + "); kept it as " +
                   *report.movedAsideTo + " and started with empty preferences");
      }
      // Empty, or the store another process made in its place meanwhile.
      Load(std::make_unique<PreferencesFile>(path, PreferencesFile::Mode::Create, lockWait_));
    }
  } catch (const PreferencesFileError& e) {
    file_.reset();
    report.problem = e.what();
  }
  if (report.problem.empty() && !file_) report.problem = "the file is read-only";
  if (!report.problem.empty()) {
    Log::Warning("Preferences file " + path + " cannot be used (" + report.problem +
                 "); it is left as it is, the game runs on " +
                 (entries_.empty() ? "default values" : "what could be read from it") +
                 " and nothing will be saved in this run");
  }
  return report;
}

Preferences::OpenReport Preferences::OpenToRead(const std::string& path) {
  Reset();
  path_ = path;
  refuseWrites_ = true;
  OpenReport report;
  const FolderLock folderLock(fs::path(path).parent_path(), FolderLock::Kind::Shared, lockWait_);
  if (folderLock.timedOut()) {
    report.problem = kFolderBusy;
    return report;
  }
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    if (ec) report.problem = ec.message();
    return report;
  }
  try {
    Load(std::make_unique<PreferencesFile>(path, PreferencesFile::Mode::ReadExisting, lockWait_));
    file_.reset();
  } catch (const PreferencesFileError& e) {
    entries_.clear();
    report.problem = e.what();
  }
  return report;
}

std::optional<std::string> Preferences::MoveAside(std::string& error) {
  // The caller holds the folder's lock exclusively. Another process may have moved the file
  // and made a new store while we waited for it.
  try {
    PreferencesFile again(path_, PreferencesFile::Mode::ReadExisting, lockWait_);
    return std::nullopt;
  } catch (const PreferencesFileError& e) {
    if (e.kind() != PreferencesFileError::Kind::Damaged) return std::nullopt;
  }
  for (int n = 0; n < 1000; ++n) {
    const std::string aside = AsideName(path_, n);
    if (RenameNoReplace(path_, aside) == 0) {
      // The journal of a bad file belongs with it.
      RenameNoReplace(path_ + "-journal", aside + "-journal");
      return aside;
    }
    if (errno != EEXIST) break;
  }
  error = std::strerror(errno);
  return std::nullopt;
}

std::optional<Preferences::Value> Preferences::Get(const std::string& key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool Preferences::HasKey(const std::string& key) const { return entries_.count(key) > 0; }

// A number saved under the other numeric type still counts: reading it as the
// default would silently throw away the player's progress.
int Preferences::GetInt(const std::string& key, int defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  if (const float* f = std::get_if<float>(&it->second)) {
    // Floats at the ends of the int range are powers of two, so these bounds are exact.
    if (*f >= -2147483648.0f && *f < 2147483648.0f) return static_cast<int>(*f);
    Log::Warning("Preferences entry " + PrintableKey(key) + " holds " + FormatFloat(*f) +
                 ", out of range for an int; using " + std::to_string(defaultValue));
    return defaultValue;
  }
  Log::Warning("Preferences entry " + PrintableKey(key) + " holds text where a number was expected; using " +
               std::to_string(defaultValue));
  return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  Log::Warning("Preferences entry " + PrintableKey(key) + " holds text where a number was expected; using " +
               FormatFloat(defaultValue));
  return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
  const auto it = entries_.find(key);
  return it != entries_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                 : defaultValue;
}

std::vector<Preferences::Entry> Preferences::All() const {
  std::vector<Entry> out;
  out.reserve(entries_.size());
  for (const auto& [key, value] : entries_) out.push_back({key, value});
  return out;
}

bool Preferences::Change(const std::vector<Entry>& entries, const std::vector<std::string>& deletedKeys) {
  lastError_.clear();
  if (refuseWrites_) {
    lastError_ = "the store at " + path_ + " was opened only to be read";
    return false;
  }
  for (const Entry& e : entries) {
    const float* f = std::get_if<float>(&e.value);
    if (f && !std::isfinite(*f)) {
      lastError_ = "the value of " + PrintableKey(e.key) + " is not a finite number";
      return false;
    }
  }
  if (file_) {
    try {
      file_->Write(entries, deletedKeys);
    } catch (const PreferencesFileError& e) {
      lastError_ = "cannot write " + path_ + ": " + e.what();
      return false;
    }
  }
  for (const std::string& key : deletedKeys) entries_.erase(key);
  for (const Entry& e : entries) entries_.insert_or_assign(e.key, e.value);
  if (file_ && onWritten_) onWritten_();
  return true;
}

bool Preferences::Set(const std::vector<Entry>& entries) { return Change(entries, {}); }
bool Preferences::SetInt(const std::string& key, int value) { return Change({{key, value}}, {}); }
bool Preferences::SetFloat(const std::string& key, float value) { return Change({{key, value}}, {}); }
bool Preferences::SetString(const std::string& key, const std::string& value) { return Change({{key, value}}, {}); }
bool Preferences::DeleteKey(const std::string& key) { return Change({}, {key}); }

Preferences& Preferences::Current() {
  PreferencesModule* module = Engine::HasCurrent() ? Engine::Current().GetModule<PreferencesModule>() : nullptr;
  if (!module) throw std::logic_error("no preferences store: the app adds a PreferencesModule at start-up");
  return module->store();
}

}  // namespace engine
