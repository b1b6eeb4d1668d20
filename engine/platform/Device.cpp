/*
 * Answers questions about the device from the environment, the file system and the network
 * interfaces. The constructor settles the data folder, which uniqueIdentifier then relies on: it
 * takes the id from memory, else from the device_id file there, and only then makes and writes a
 * new one.
 */
#include "engine/platform/Device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Engine.h"

namespace engine {

namespace fs = std::filesystem;

std::string Device::DefaultDataFolder() {
  // An empty variable counts as unset, here and for HOME, which falls back to the current folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "titans").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "titans").string();
}

Device::Device(const std::string& dataFolder) {
  std::error_code ec;
  fs::create_directories(dataFolder, ec);
  dataFolder_ = fs::absolute(dataFolder, ec).lexically_normal().string();
  // Turns "/data/" into "/data"; the size test keeps the root "/" whole.
  if (dataFolder_.size() > 1 && dataFolder_.back() == '/') dataFolder_.pop_back();
}

Device* Device::Of(const Engine& engine) { return engine.GetModule<Device>(); }

const std::string& Device::uniqueIdentifier() {
  if (!uniqueId_.empty()) return uniqueId_;
  const fs::path file = fs::path(dataFolder_) / "device_id";
  std::ifstream in(file);
  std::string id;
  // Four numbers of 8 hex digits make 32 characters; an id of another length is replaced.
  if (in >> id && id.size() == 32) {
    uniqueId_ = id;
    return uniqueId_;
  }
  std::random_device rd;
  std::ostringstream hex;
  for (int i = 0; i < 4; ++i) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", rd());
    hex << buf;
  }
  uniqueId_ = hex.str();
  std::ofstream(file) << uniqueId_ << '\n';
  return uniqueId_;
}

std::string Device::platformName() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__EMSCRIPTEN__)
  return "WebGL";
#elif defined(__APPLE__)
  return "OSX";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Linux";
#endif
}

NetworkReachability Device::internetReachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may have no address, so ifa_addr can be null. Loopback is left out because it
    // is up even when offline.
    if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
      up = true;
    }
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace engine
