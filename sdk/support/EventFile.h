#pragma once
// Appends one JSON line to a file in the data folder and mirrors it to the trace.
// The stand-ins are process-wide, as the services they stand in for are, so the
// app tells them the run's data folder at start-up.

#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

// Until this is called, events go to the default data folder.
void EventFolder(const std::string& folder);

void AppendEvent(const std::string& fileName, const std::string& traceEvent, const nlohmann::json& fields);

}  // namespace sdk
