#pragma once
// The game's own content with the level scene's layouts replaced by one open
// layout of a test's making, copied into a run's folder: a scripted or bot run on
// it tells its story without hanging on where the designed layouts put things.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/scenario/RunTitans.h"

namespace scenario {

// An open layout: the start, four pillars round it to hook, and one heavy Titan
// straight ahead at `titanDistance`, facing the start.
inline std::string FourPillarsAndATitan(int titanDistance) {
  return R"({"name": "Arena", "children": [
    {"name": "PlayerStartPoint", "position": [0, 1, 0]},
    {"template": "Pillar", "name": "PillarLeft", "position": [-14, 0, 10]},
    {"template": "Pillar", "name": "PillarRight", "position": [14, 0, 10]},
    {"template": "Pillar", "name": "PillarBackLeft", "position": [-12, 0, -14]},
    {"template": "Pillar", "name": "PillarBackRight", "position": [12, 0, -14]},
    {"template": "Titan", "name": "Titan", "position": [0, 0, )" +
         std::to_string(titanDistance) + R"(], "rotation": [0, 180, 0]}]})";
}

// `layout` is a template named "Arena"; `heavyTitan`, when given, replaces fields of
// the heavy Titan's behaviour values. Returns the content folder to run with.
inline std::filesystem::path ArenaContent(const TitansRun& run, const std::string& layout,
                                          const nlohmann::json& heavyTitan = nlohmann::json::object()) {
  namespace fs = std::filesystem;
  const fs::path content = run.dir() / "content";
  fs::copy(TITANS_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  std::ofstream(content / "templates" / "Arena.json") << layout;
  const fs::path scene = content / "scenes" / "LevelScene.json";
  nlohmann::json level = nlohmann::json::parse(std::ifstream(scene));
  for (auto& object : level["objects"]) {
    if (object.value("name", "") == "Game") object["components"][0]["levels"] = {"Arena"};
  }
  std::ofstream(scene) << level.dump(1);
  const fs::path values = content / "assets" / "titans" / "HeavyTitan.json";
  nlohmann::json behaviour = nlohmann::json::parse(std::ifstream(values));
  behaviour.update(heavyTitan);
  std::ofstream(values) << behaviour.dump(1);
  return content;
}

// A headless bot run of the arena's level in `content`: the shop never, revives
// cancelled, a probe every `probeEvery` seconds.
inline RunResult RunBotInArena(const TitansRun& run, const std::filesystem::path& content, const std::string& seed,
                               double seconds, double probeEvery) {
  return run.Run("--headless --bot --seed " + seed + " --bot-shop never --bot-revive cancel --scene LevelScene" +
                 " --seconds " + std::to_string(seconds) + " --probe-every " + std::to_string(probeEvery) +
                 " --content '" + content.string() + "'");
}

}  // namespace scenario
