// The ad network's settings file in the data folder: what it may set, and a
// clear error naming the file and the field for anything else.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "sdk/ads/AdNetwork.h"

namespace {

// Writes JSON to a temporary file, has the process-wide ad network agent load it, and checks the
// settings and the error text that come back. The agent outlives each test, so the fixture resets
// it on the way in and out and deletes the file. Loading applies the fields a text names and
// leaves the others; a refused text leaves the fill untouched.
class AdNetworkSettingsTest : public ::testing::Test {
 protected:
  AdNetworkSettingsTest() { sdk::AdNetwork::Agent().Reset(); }
  ~AdNetworkSettingsTest() override {
    sdk::AdNetwork::Agent().Reset();
    std::filesystem::remove(file);
  }
  bool Load(const std::string& text, std::string& error) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the agent opens the file. Opening truncates, so each case replaces the last one's text.
    std::ofstream(file) << text;
    return sdk::AdNetwork::Agent().LoadSettings(file, error);
  }

  const std::string file =
      (std::filesystem::temp_directory_path() / ("titans-ads-" + std::to_string(::getpid()) + ".json")).string();
};

TEST_F(AdNetworkSettingsTest, AFileSetsTheFillAndTheLengths) {
  std::string error;
  ASSERT_TRUE(Load(R"({"fill": "showfail", "videoSeconds": 2.5, "autoClose": true})", error)) << error;
  const sdk::AdNetworkSettings& s = sdk::AdNetwork::Agent().settings();
  EXPECT_EQ(s.fill, sdk::AdFill::ShowFail);
  EXPECT_FLOAT_EQ(s.videoSeconds, 2.5f);
  EXPECT_TRUE(s.autoClose);
  EXPECT_FLOAT_EQ(s.interstitialSeconds, sdk::AdNetworkSettings{}.interstitialSeconds) << "the rest as they were";

  std::filesystem::remove(file);
  EXPECT_TRUE(sdk::AdNetwork::Agent().LoadSettings(file, error)) << "no file, nothing to change";
  // Still ShowFail from the first load: a missing file does not put the defaults back.
  EXPECT_EQ(sdk::AdNetwork::Agent().settings().fill, sdk::AdFill::ShowFail);
}

TEST_F(AdNetworkSettingsTest, ABadFileIsAnErrorNamingItsFieldAndChangesNothing) {
  struct Case {
    const char* text;
    const char* names;  // in the error besides the file
  };
  const Case cases[] = {{R"({"fill": "sometimes"})", "\"fill\""}, {R"({"videoSeconds": -1})", "\"videoSeconds\""},
                        {R"({"autoClose": 1})", "\"autoClose\""}, {R"({"fil": "nofill"})", "unknown field \"fil\""},
                        {R"([1, 2])", "not a JSON object"},       {R"({"fill": )", "not a JSON object"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(Load(c.text, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
    EXPECT_EQ(sdk::AdNetwork::Agent().settings().fill, sdk::AdFill::Fill);
  }
}

}  // namespace
