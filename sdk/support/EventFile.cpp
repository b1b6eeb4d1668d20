#include "sdk/support/EventFile.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Trace.h"
#include "engine/platform/Device.h"

namespace sdk {

void AppendEvent(const std::string& fileName, const std::string& traceEvent, const nlohmann::json& fields) {
  engine::Trace::Write(traceEvent, fields);
  std::ofstream out(std::filesystem::path(engine::Device::dataFolder()) / fileName, std::ios::app);
  if (out) out << fields.dump() << '\n';
}

}  // namespace sdk
