#pragma once
// Where a run keeps its files: the data folder and the files inside it.

#include <memory>
#include <string>

#include "engine/platform/Device.h"

// The data folder for `dataDir` (the default one when it is empty); creates nothing.
std::string DataFolderPath(const std::string& dataDir);
// Creates `folder` when it is missing and checks that files can be made in it;
// returns why it cannot hold files, or nothing when it can.
std::string MakeDataFolderUsable(const std::string& folder);
// Creates the data folder of a game run and returns the run's device for it. When
// it cannot hold files, logs one warning saying what will not be written.
std::unique_ptr<engine::Device> PrepareDataFolder(const std::string& dataDir);
std::string PreferencesPath(const std::string& dataFolder);
std::string LogPath(const std::string& dataFolder);
