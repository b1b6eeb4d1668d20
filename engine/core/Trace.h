#pragma once
// The run trace: JSON lines, one per event, each stamped with the frame, the game
// clock and the real clock. Tests and tools read it to see what a run did.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Trace {
 public:
  // Starts writing to `path` (truncating it); false when it cannot be opened.
  static bool Open(const std::string& path);
  static void Close();
  static bool enabled();
  // False once a line could not be written (a full disk): the trace is incomplete.
  static bool ok();
  // Writes {"frame", "time", "realTime", "event", ...fields}.
  static void Write(const std::string& event, const nlohmann::json& fields = nlohmann::json::object());
};

}  // namespace engine
