// Any text given as --script either parses or is refused with an InputScriptError;
// a parsed script then plays to its end without touching a real screen.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A missed tap logs its line; millions of them on the console would be the run's cost.
  static const bool quiet = (engine::Log::ConsoleEnabled(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    engine::InputScript script = engine::InputScript::Parse(text, "fuzz.txt");
    // Short names are found, longer ones miss, so both ways of a "tap @NAME" run.
    const std::vector<engine::InputTargetResolver> resolvers{
        [](const std::string& name) -> std::optional<engine::Vec2> {
          if (name.size() > 3) return std::nullopt;
          return engine::Vec2{10, 20};
        }};
    std::vector<engine::InputEvent> events;
    // Frames of 1/60 s, for at most ten simulated minutes.
    for (int frame = 0; frame < 36000 && !script.finished(); ++frame) {
      events.clear();
      script.Play(frame / 60.0, events, resolvers, [](const engine::ScriptCommand&) {});
    }
  } catch (const engine::InputScriptError&) {
  }
  return 0;
}
