// A windowed run whose sound device cannot be opened, as on a machine without a
// sound card: the game says so in one line of its log and plays on silently, and
// nothing but the game's own log reaches the terminal (ALSA alone used to print a
// dozen lines there).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/render/VirtualDisplay.h"
#include "tests/scenario/RunTitans.h"

namespace {

TEST(SoundDeviceWindow, NoSoundDeviceIsOneLineOfTheLogAndNothingElseOnTheTerminal) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  scenario::TitansRun run;
  // ALSA sent to a card no machine has: what every machine without sound meets.
  const scenario::RunResult r =
      run.Run("--frames 5 --size 540x960", true, "env SDL_AUDIODRIVER=alsa AUDIODEV=hw:97,0 ");
  ASSERT_EQ(r.status, 0) << r.output;

  int said = 0;
  std::string logged;
  for (const auto& e : r.Events("log")) {
    const std::string text = e["text"];
    logged += text + '\n';
    if (text.rfind("No sound device (", 0) == 0) {
      ++said;
      EXPECT_NE(text.find("plays silently"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(said, 1);
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    EXPECT_NE(logged.find(line), std::string::npos) << "not the game's: " << line;
  }
}

}  // namespace
