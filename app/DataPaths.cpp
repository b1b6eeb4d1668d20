#include "app/DataPaths.h"

#include <filesystem>

#include "engine/platform/Device.h"

std::string PrepareDataFolder(const std::string& dataDir) {
  engine::Device::dataFolder(dataDir.empty() ? engine::Device::DefaultDataFolder() : dataDir);
  return engine::Device::dataFolder();
}

std::string PreferencesPath(const std::string& dataFolder) {
  return (std::filesystem::path(dataFolder) / "preferences.db").string();
}

std::string LogPath(const std::string& dataFolder) { return (std::filesystem::path(dataFolder) / "titans.log").string(); }
