// The trace of a run keeps every log line, also one holding bytes that are not UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/RunTitans.h"

namespace {

TEST(TraceScenario, AnUnknownSceneNameThatIsNotUtf8IsReportedNotAnAbort) {
  scenario::TitansRun run;
  const scenario::RunResult r = run.Run("--headless --frames 2 --scene \"$(printf 'Lev\\377el')\"");
  EXPECT_GT(r.status, 0) << "a clear error, not a crash: " << r.output;
  bool replaced = false;
  for (const auto& e : r.Events("log")) {
    replaced = replaced || e.value("text", "")
                                   .find(
                                       "Lev\xef\xbf\xbd"
                                       "el") != std::string::npos;
  }
  EXPECT_TRUE(replaced) << "the error line reached the trace with the bad byte replaced";
}

}  // namespace
