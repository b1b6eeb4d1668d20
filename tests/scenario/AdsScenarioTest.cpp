// The local ad network's settings on the command line and in the data folder,
// and what it records, through the real executable.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenario/RunTitans.h"

namespace {

using scenario::RunResult;
using scenario::TitansRun;

bool Says(const RunResult& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

TEST(AdsScenario, TheNetworkStartsWithTheFillAskedForAndRecordsIt) {
  TitansRun run;
  const RunResult r = run.Run("--headless --seconds 1 --ads nofill");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string traced;
  // If several init events were traced, the last one wins. With none, the string stays empty and
  // the comparison below fails.
  for (const auto& e : r.Events("ads")) {
    if (e.value("call", "") == "init") traced = e.value("fill", "");
  }
  EXPECT_EQ(traced, "nofill") << r.output;
  // The record holds one JSON object per line, so each line is parsed separately. If the file is
  // absent, getline fails at once and the check fails on an empty string, while a malformed line
  // makes parse throw and fails the test.
  std::ifstream file(run.data() / "ads.jsonl");
  std::string line, recorded;
  while (std::getline(file, line)) {
    const auto e = nlohmann::json::parse(line);
    if (e.value("call", "") == "init") recorded = e.value("fill", "");
  }
  EXPECT_EQ(recorded, "nofill");
  EXPECT_TRUE(r.Logged("AdManager initialized"));
}

TEST(AdsScenario, BadAdSettingsStopTheGameWithAClearError) {
  TitansRun run;
  const RunResult option = run.Run("--headless --seconds 1 --ads sometimes", false);
  EXPECT_EQ(option.status, 2);
  EXPECT_TRUE(Says(option, "--ads: expected fill, nofill, fail, showfail or skip, got 'sometimes'")) << option.output;

  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the game starts. A bad file exits with 1, a bad option with 2.
  std::ofstream(run.data() / "ads.json") << R"({"fill": "skip", "videoSeconds": "long"})";
  const RunResult file = run.Run("--headless --seconds 1", false);
  EXPECT_EQ(file.status, 1);
  EXPECT_TRUE(Says(file, (run.data() / "ads.json").string() + ": field \"videoSeconds\" has a bad value \"long\""))
      << file.output;
}

}  // namespace
