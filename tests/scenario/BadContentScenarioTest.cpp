// The real executable on broken copies of the shipped content: each stops at
// start-up with a message naming the file, before any scene loads.

#include <gtest/gtest.h>

#include <functional>

#include "tests/scenario/RunTitans.h"

namespace {

using scenario::RunResult;
using scenario::TitansRun;
namespace fs = std::filesystem;

TEST(BadContentScenario, BrokenContentStopsTheGameAtStartUpNamingTheFile) {
  struct Case {
    const char* what;
    // Damages the run's own copy of the content, given its root folder; it does nothing when the
    // fault lies in the arguments.
    std::function<void(const fs::path& content)> spoil;
    const char* file;  // relative to the content folder; null when the message names none
    const char* expected;
    std::string args = "";
  };
  const Case cases[] = {
      {"a scene the flow loads is missing", [](const fs::path& c) { fs::remove(c / "scenes" / "UITutorialScene.json"); },
       "scenes/UITutorialScene.json", ": missing; the game loads it"},
      {"Global holds a grandchild Global",
       [](const fs::path& c) {
         // GameMain's child names Global as its template, so expanding it would never end. That
         // child has no name of its own, and the expected path shows it as Object.
         std::ofstream(c / "templates" / "Global.json") << R"({"name": "Global", "components": [{"type": "Global"}],
           "children": [{"name": "GameMain", "components": [{"type": "GameMain"}],
                         "children": [{"template": "Global"}]}]})";
       },
       "templates/Global.json",
       ": object 'Global/GameMain/Object', field 'template': template cycle: Global -> Global"},
      {"trailing text after the scene",
       [](const fs::path& c) { std::ofstream(c / "scenes" / "LevelScene.json", std::ios::app) << "\n}"; },
       "scenes/LevelScene.json", ": not valid JSON"},
      {"a shadow map larger than any GPU draws",
       [](const fs::path& c) { std::ofstream(c / "settings" / "graphics.json") << R"({"shadowMapSize": 16384})"; },
       "settings/graphics.json", ": field 'shadowMapSize': 16384 is out of range: from 64 to 4096"},
      {"a scene name that is a path", [](const fs::path&) {}, nullptr,
       "--scene '../templates/Global': a scene is named, not given as a path", "--scene ../templates/Global"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case gives it a new content copy, so one case's damage can't reach the
    // next or the source tree.
    TitansRun run;
    const fs::path content = run.dir() / "content";
    fs::copy(TITANS_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    c.spoil(content);
    const RunResult r = run.Run("--headless --seconds 1 --content '" + content.string() + "' " + c.args);
    EXPECT_NE(r.status, 0);
    // The path and message are joined and searched for as one string, so the message must directly
    // follow the right file's path: for the shadow map, the content folder, then
    // settings/graphics.json, then ": field 'shadowMapSize'...". With a null file only the message
    // is searched for.
    const std::string expected = (c.file ? (content / c.file).string() : std::string()) + c.expected;
    EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
    // A failing exit alone could also come after a scene had loaded, so the trace must hold no
    // such event.
    EXPECT_TRUE(r.Events("scene_loaded").empty()) << "it never starts half-loaded";
  }
}

}  // namespace
