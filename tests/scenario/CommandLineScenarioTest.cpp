// The command line and scripts of the real executable, headless: every run that
// could never end, do nothing or lose what it writes is refused or fails loudly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenario/RunTitans.h"

namespace {

using scenario::RunResult;
using scenario::TitansRun;
namespace fs = std::filesystem;

// Single quotes keep a path with spaces as one argument on the command line. Nothing inside is
// escaped, so the path itself must hold no single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string, which then differs from any non-empty text expected of it.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Matches anywhere in the output, so other lines and a longer message around the text do not
// matter.
bool Says(const RunResult& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

// One command line to try and a piece of the output it must produce.
struct Case {
  const char* args;
  const char* message;
};

// Runs `common` + each case's arguments, headless and without the test's trace.
template <size_t N>
void ExpectEach(const Case (&cases)[N], const std::string& common, int status) {
  // All the cases share this one run folder, so a case must not depend on finding it empty.
  TitansRun run;
  for (const Case& c : cases) {
    // The arguments are joined with nothing between them, so a non-empty `common` has to end in a
    // space, as "--seconds 0.5 " does. Leaving out the test's own trace lets a case give its own
    // --trace.
    const RunResult r = run.Run("--headless " + common + c.args, false);
    EXPECT_EQ(r.status, status) << c.args;
    EXPECT_TRUE(Says(r, c.message)) << c.args << ": " << r.output;
  }
}

// Status 2 marks a command line refused outright, against 1 for a run that started and then
// failed. Several cases give no --seconds, so it is the refusal that ends them.
TEST(CommandLineScenario, NumbersARunCannotLiveWithAreRefused) {
  // Each of these once ran for ever or ran no frame without a word.
  const Case cases[] = {
      {"--seconds nan", "titans: --seconds: not a finite number: 'nan'"},
      {"--seconds inf", "titans: --seconds: not a finite number: 'inf'"},
      {"--seconds 1e400", "titans: --seconds: out of range: '1e400'"},
      {"--at nan", "titans: --at: not a finite number: 'nan'"},
      {"--fixed-dt 1e-30 --seconds 1", "titans: --fixed-dt: out of range: '1e-30'"},
      {"--fixed-dt 100 --seconds 1", "titans: --fixed-dt: out of range: '100'"},
      {"--fixed-dt 1 --seconds 0.4", "titans: --seconds 0.4 is shorter than one frame (--fixed-dt 1)"},
      {"--seed 99999999999", "titans: --seed: out of range: '99999999999'"},
      {"--size 99999999999x5", "titans: --size: out of range: '99999999999'"},
      {"--levels 0", "titans: --levels must be at least 1"},
      {"--levels -2", "titans: --levels must be at least 1"},
      {"--levels ten", "titans: --levels: not a number: 'ten'"},
  };
  ExpectEach(cases, "", 2);
}

// /dev/zero never reaches an end of file, so only a limit on the script's length can stop the
// reading.
TEST(CommandLineScenario, AFolderOrADeviceIsNoScript) {
  TitansRun run;
  const RunResult folder = run.Run("--headless --seconds 1 --script " + Quoted(run.dir()));
  EXPECT_EQ(folder.status, 2);
  EXPECT_TRUE(Says(folder, run.dir().string() + ": is a folder, not an input script")) << folder.output;
  const RunResult zero = run.Run("--headless --seconds 1 --script /dev/zero");
  EXPECT_EQ(zero.status, 2);
  EXPECT_TRUE(Says(zero, "/dev/zero: longer than 64 MiB")) << zero.output;
}

TEST(CommandLineScenario, ATapThatFindsNothingFailsTheRunAtItsEnd) {
  TitansRun run;
  const fs::path script = run.dir() / "miss.txt";
  // The tap is the script's first line, which is the ":1:" expected in the message below.
  std::ofstream(script) << "0.5 tap @NoSuchButton\n";
  const RunResult r = run.Run("--headless --seconds 2 --script " + Quoted(script));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Says(r, "the run failed: " + script.string() + ":1: no UI element or scene object named 'NoSuchButton'"))
      << r.output;
  // The tap misses at 0.5 s, while the loader is still up; the second scene loads after 1.5 s, so
  // two loads within the 2 s show that the miss did not stop the run.
  ASSERT_EQ(r.Events("scene_loaded").size(), 2u) << "the run went on to its end";
}

// The missing folder fails when the file is opened, while /dev/full opens normally and fails only
// once data is written, so both points of failure are covered.
TEST(CommandLineScenario, OutputsThatCannotBeWrittenFailTheRun) {
  const Case cases[] = {
      {"--record /nonexistent/dir/play.txt", "cannot write the input recording to /nonexistent/dir/play.txt"},
      {"--record /dev/full", "cannot write the input recording to /dev/full"},
      {"--trace /dev/full", "writing the trace file /dev/full failed"},
  };
  ExpectEach(cases, "--seconds 0.5 ", 1);
}

TEST(CommandLineScenario, NoOutputMayOverwriteTheScriptOrAnotherOutput) {
  TitansRun run;
  const fs::path script = run.dir() / "play.txt";
  const std::string text = "0.5 probe\n";
  std::ofstream(script) << text;
  fs::create_symlink(script, run.dir() / "link.txt");
  // The extra "." makes the spelling differ from the plain out.txt below. Neither file exists yet,
  // so the clash has to be found from the paths alone.
  const std::string other = Quoted(run.dir() / "." / "out.txt");
  const std::string args[] = {
      "--record " + Quoted(script),
      "--trace " + Quoted(run.dir() / "link.txt"),                  // the same file through a link
      "--record " + Quoted(run.dir() / "sub" / ".." / "play.txt"),  // ... and spelled another way
      "--screenshot " + Quoted(script),
      "--record " + Quoted(run.dir() / "out.txt") + " --trace " + other,  // two outputs, not made yet
  };
  for (const std::string& a : args) {
    // "sub/../play.txt" resolves on disk only while sub exists. Creating a folder that is already
    // there does nothing, so repeating this is harmless.
    fs::create_directories(run.dir() / "sub");
    const RunResult r = run.Run("--headless --seconds 1 --script " + Quoted(script) + " " + a, false);
    EXPECT_EQ(r.status, 2) << a;
    EXPECT_TRUE(Says(r, "name the same file")) << a << ": " << r.output;
    // Opening the script for output would already empty it, so unchanged text shows the refusal
    // came before any output was opened.
    EXPECT_EQ(ReadAll(script), text) << a;
  }
  // Devices take any number of outputs.
  EXPECT_EQ(run.Run("--headless --seconds 0.5 --trace /dev/null --record /dev/null", false).status, 0);
}

TEST(CommandLineScenario, ThePKeyTakesAScreenshotInEveryScene) {
  TitansRun run;
  const fs::path script = run.dir() / "keys.txt";
  // In the loader, in the menu after the 1.5 s load, in either case.
  std::ofstream(script) << "0.5 key p\n2.0 key P\n";
  // The run lasts past 2.0 s so that the second key press is still played.
  const RunResult r = run.Run("--headless --seconds 2.5 --script " + Quoted(script));
  ASSERT_EQ(r.status, 0) << r.output;
  int shots = 0;
  // Only a log line that is exactly "screenshot" counts. The event is const, so indexing it relies
  // on every log event having a "text".
  for (const auto& e : r.Events("log")) shots += e["text"] == "screenshot" ? 1 : 0;
  EXPECT_EQ(shots, 2) << r.output;
  EXPECT_TRUE(fs::is_directory(run.dir() / "Screenshots")) << "beside the data folder";
}

}  // namespace
