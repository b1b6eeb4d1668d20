/*
 * Mirrors each event to the trace, then appends it as one line to a file in the current folder.
 */
#include "sdk/support/EventFile.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Trace.h"
#include "engine/platform/Device.h"

namespace sdk {

namespace {
std::string& Folder() {
  static std::string folder;
  return folder;
}
}  // namespace

void EventFolder(const std::string& folder) { Folder() = folder; }

void AppendEvent(const std::string& fileName, const std::string& traceEvent, const nlohmann::json& fields) {
  engine::Trace::Write(traceEvent, fields);
  // An empty folder is replaced by the default, which then stays for later calls.
  if (Folder().empty()) {
    std::error_code ec;
    Folder() = engine::Device::DefaultDataFolder();
    std::filesystem::create_directories(Folder(), ec);
  }
  std::ofstream out(std::filesystem::path(Folder()) / fileName, std::ios::app);
  // If the file can't be opened the line is dropped, though the trace already has it.
  if (out) out << fields.dump() << '\n';
}

}  // namespace sdk
