// The graphics settings file: what it sets, the defaults without it, and bad files
// refused with the file and the field named.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentError.h"
#include "engine/render/GraphicsSettings.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

constexpr const char* kFile = "content/settings/graphics.json";

TEST(GraphicsSettings, FileSetsWhatItNamesAndLeavesTheRest) {
  const GraphicsSettings defaults;
  const GraphicsSettings all =
      ParseGraphicsSettings(R"({"multisamples": 0, "multisampledWindow": false, "shadowMapSize": 512})", kFile);
  EXPECT_EQ(all.multisamples, 0);
  EXPECT_FALSE(all.multisampledWindow);
  EXPECT_EQ(all.shadowMapSize, 512);
  const GraphicsSettings one = ParseGraphicsSettings(R"({"shadowMapSize": 2048})", kFile);
  EXPECT_EQ(one.multisamples, defaults.multisamples);
  EXPECT_EQ(one.multisampledWindow, defaults.multisampledWindow);
  EXPECT_EQ(one.shadowMapSize, 2048);

  // Content without the file draws with the defaults; with it, as it says.
  testing_support::TestWorld world;
  EXPECT_EQ(LoadGraphicsSettings(world.library()).shadowMapSize, defaults.shadowMapSize);
  world.WriteFile(GraphicsSettings::kFile, R"({"multisamples": 8})");
  EXPECT_EQ(LoadGraphicsSettings(world.library()).multisamples, 8);
}

TEST(GraphicsSettings, BadFilesNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* field;  // named in the error; empty for the file as a whole
  } cases[] = {
      {"{", ""},
      {"[4]", ""},
      {R"({"multisamples": "4"})", "multisamples"},
      {R"({"multisamples": 2.5})", "multisamples"},
      {R"({"multisamples": -1})", "multisamples"},
      {R"({"multisamples": 17})", "multisamples"},
      {R"({"multisampledWindow": 1})", "multisampledWindow"},
      {R"({"shadowMapSize": 32})", "shadowMapSize"},
      {R"({"shadowMapSize": 8192})", "shadowMapSize"},
      {R"({"multisamples": 2, "shadowMapSize": 1024, "msaa": 4})", "msaa"},
  };
  for (const Case& c : cases) {
    try {
      ParseGraphicsSettings(c.text, kFile);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(kFile), std::string::npos) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << c.text << ": " << what;
    }
  }
}

}  // namespace
}  // namespace engine
