#pragma once
// What the game may ask of the device: where its data lives, who it is, what it
// runs on and whether it is online. The screen's size is the engine's Screen.

#include <string>

#include "engine/core/EngineModule.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Engine;

// The app adds one to the engine at start-up, for the run's data folder.
class Device : public EngineModule {
 public:
  // $XDG_DATA_HOME/titans, else ~/.local/share/titans.
  static std::string DefaultDataFolder();

  // Creates `dataFolder` when it is missing.
  explicit Device(const std::string& dataFolder);
  // The data folder of this run, absolute, without a closing "/".
  const std::string& dataFolder() const { return dataFolder_; }
  // Made once and kept in the data folder, so it stays the same across runs.
  const std::string& uniqueIdentifier();

  // The device `engine` was given; null when it has none.
  static Device* Of(const Engine& engine);

  static std::string platformName();
  static NetworkReachability internetReachability();

 private:
  std::string dataFolder_;
  std::string uniqueId_;
};

}  // namespace engine
