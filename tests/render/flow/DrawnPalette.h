#pragma once
// The level palette a run drew, read from the run's log and the committed palette
// file, so the window tests can look for that play's sky and ground whichever
// palette came up.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/render/flow/CapturedFrame.h"
#include "tests/scenario/RunTitans.h"

namespace captured {

// "#rrggbb".
inline Rgb Hex(const nlohmann::json& text) {
  const unsigned long v = std::stoul(text.get<std::string>().substr(1, 6), nullptr, 16);
  return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff)};
}

// The palette's JSON, or null when the run logged none.
inline nlohmann::json DrawnPalette(const scenario::RunResult& r) {
  const std::string prefix = "Level palette: ";
  for (const auto& e : r.Events("log")) {
    const std::string text = e.value("text", "");
    if (text.rfind(prefix, 0) != 0) continue;
    std::ifstream file(std::filesystem::path(TITANS_SOURCE_DIR) / "content/assets/palettes" /
                       (text.substr(prefix.size()) + ".json"));
    return nlohmann::json::parse(file, nullptr, false);
  }
  return {};
}

// Lit ground of the level, not its sky's horizon nor the UI's dark panels.
inline bool LitGround(Rgb c, Rgb horizon) { return c.r + c.g + c.b > 150 && !Near(c, horizon, 30); }

}  // namespace captured
