#pragma once
// Appends one JSON line to a file in the data folder and mirrors it to the trace.

#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

void AppendEvent(const std::string& fileName, const std::string& traceEvent, const nlohmann::json& fields);

}  // namespace sdk
