#include "engine/platform/Device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
struct DeviceState {
  std::string dataFolder;
  std::string uniqueId;
};
DeviceState& State() {
  static DeviceState s;
  return s;
}
}  // namespace

std::string Device::DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "titans").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "titans").string();
}

const std::string& Device::dataFolder() {
  if (State().dataFolder.empty()) dataFolder(DefaultDataFolder());
  return State().dataFolder;
}

void Device::dataFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  State().dataFolder = fs::absolute(path, ec).lexically_normal().string();
  if (State().dataFolder.size() > 1 && State().dataFolder.back() == '/') State().dataFolder.pop_back();
  State().uniqueId.clear();
}

std::string Device::uniqueIdentifier() {
  DeviceState& s = State();
  if (!s.uniqueId.empty()) return s.uniqueId;
  const fs::path file = fs::path(dataFolder()) / "device_id";
  std::ifstream in(file);
  std::string id;
  if (in >> id && id.size() == 32) {
    s.uniqueId = id;
    return id;
  }
  std::random_device rd;
  std::ostringstream hex;
  for (int i = 0; i < 4; ++i) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", rd());
    hex << buf;
  }
  s.uniqueId = hex.str();
  std::ofstream(file) << s.uniqueId << '\n';
  return s.uniqueId;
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
    if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
      up = true;
    }
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace engine
