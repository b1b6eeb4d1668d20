#pragma once
// What the game may ask of the device: where its data lives, who it is, what it
// runs on and whether it is online. The screen's size is the engine's Screen.

#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
 public:
  // $XDG_DATA_HOME/titans, else ~/.local/share/titans.
  static std::string DefaultDataFolder();
  // The data folder of this run (created when set).
  static const std::string& dataFolder();
  static void dataFolder(const std::string& path);

  // Made once and kept in the data folder, so it stays the same across runs.
  static std::string uniqueIdentifier();
  static std::string platformName();
  static NetworkReachability internetReachability();
};

}  // namespace engine
