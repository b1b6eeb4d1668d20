// Log lines that are not valid UTF-8 reach the trace, and a failing listener does not
// fail the code that logs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace {

TEST(LogTraceTest, BytesThatAreNotUtf8AreReplacedInTheTrace) {
  // The process id keeps test processes running at the same time from writing to one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("titans-trace-" + std::to_string(::getpid()) + ".jsonl");
  ASSERT_TRUE(engine::Trace::Open(path.string()));
  // Each of the three bad bytes should come back as one U+FFFD, which is EF BF BD in UTF-8; the
  // valid two-byte sequence written next must pass unchanged.
  const std::string bad = "scene \xff\xfe name \xc3";  // stray bytes and a cut-off sequence
  EXPECT_NO_THROW(engine::Trace::Write("log", {{"text", bad}}));
  EXPECT_NO_THROW(engine::Trace::Write("log", {{"text", "caf\xc3\xa9"}}));
  // Closed before reading, so that the lines are in the file.
  engine::Trace::Close();
  std::ifstream in(path);
  std::vector<std::string> texts;
  for (std::string line; std::getline(in, line);) texts.push_back(nlohmann::json::parse(line)["text"]);
  std::filesystem::remove(path);
  EXPECT_EQ(texts, (std::vector<std::string>{"scene \xef\xbf\xbd\xef\xbf\xbd name \xef\xbf\xbd", "caf\xc3\xa9"}));
}

TEST(LogTraceTest, AThrowingListenerDoesNotStopTheLineOrTheOthers) {
  // One capture is added ahead of the throwing listener and one behind it, so the line must get
  // past the failure whichever way the listeners are walked.
  engine::LogCapture before;
  const int thrower =
      engine::Log::AddListener([](engine::LogLevel, std::string_view) { throw std::runtime_error("listener broke"); });
  engine::LogCapture after;
  EXPECT_NO_THROW(engine::Log::Warning("still heard"));
  // Removed so that it does not throw at lines logged by later tests.
  engine::Log::RemoveListener(thrower);
  EXPECT_TRUE(before.Contains("still heard"));
  EXPECT_TRUE(after.Contains("still heard"));
}

}  // namespace
