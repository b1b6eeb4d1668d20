#pragma once
// Where a run keeps its files inside the data folder.

#include <string>

// Creates the data folder (the default one when `dataDir` is empty) and returns its path.
std::string PrepareDataFolder(const std::string& dataDir);
std::string PreferencesPath(const std::string& dataFolder);
std::string LogPath(const std::string& dataFolder);
