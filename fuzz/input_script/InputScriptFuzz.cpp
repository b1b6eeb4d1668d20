// Any text given as --script either parses or is refused with an InputScriptError;
// a parsed script then plays to its end without touching a real screen.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    engine::InputScript script = engine::InputScript::Parse(text, "fuzz.txt");
    const std::vector<engine::InputTargetResolver> resolvers{
        [](const std::string&) -> std::optional<engine::Vec2> { return engine::Vec2{10, 20}; }};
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
