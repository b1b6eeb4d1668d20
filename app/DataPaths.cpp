/*
 * Settles where a run keeps its files and finds out, before anything is stored there, whether the
 * folder takes them. The directory option becomes a normalized path, a throwaway file proves the
 * folder writable, and the run gets a device for it in either case. An unusable folder costs a
 * warning, not the run.
 */
#include "app/DataPaths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace fs = std::filesystem;

std::string DataFolderPath(const std::string& dataDir) {
  std::error_code ec;
  const fs::path folder = dataDir.empty() ? engine::Device::DefaultDataFolder() : dataDir;
  // When no absolute path can be worked out, the folder stays as given, only normalized.
  const fs::path absolute = fs::absolute(folder, ec);
  return (ec ? folder : absolute).lexically_normal().string();
}

std::string MakeDataFolderUsable(const std::string& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return "it is not a folder";
  fs::create_directories(folder, ec);
  if (ec) return "it cannot be created: " + ec.message();
  // Permission bits do not tell (root ignores them, a read-only mount ignores
  // them): only making a file does.
  const std::string probe = (fs::path(folder) / (".write-check-" + std::to_string(::getpid()))).string();
  // O_EXCL makes the open fail on a name already taken, so the unlink below removes only a file
  // made here.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::string("no file can be made in it: ") + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

std::unique_ptr<engine::Device> PrepareDataFolder(const std::string& dataDir) {
  const std::string folder = DataFolderPath(dataDir);
  const std::string problem = MakeDataFolderUsable(folder);
  if (!problem.empty()) {
    engine::Log::Warning("Data folder " + folder + " cannot be used (" + problem +
                         "): this run writes no log file, no analytics records and no saved profile");
  }
  return std::make_unique<engine::Device>(folder);
}

std::string PreferencesPath(const std::string& dataFolder) {
  return (fs::path(dataFolder) / "preferences.db").string();
}

std::string LogPath(const std::string& dataFolder) { return (fs::path(dataFolder) / "titans.log").string(); }
