// SIGTERM and SIGINT stop a run that has no end of its own, also one whose level UI
// wrongly holds a second root.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/scenario/RunTitans.h"

namespace {

// Starts titans, lets it run a while, sends `sig`, and returns its wait status, or
// -1 when it had not ended 10 seconds later (it is then killed).
int StatusAfterSignal(const scenario::TitansRun& run, const std::string& content, int sig) {
  const std::string data = run.data().string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execl(TITANS_EXECUTABLE, TITANS_EXECUTABLE, "--headless", "--content", content.c_str(), "--data-dir",
            data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // well into the level
  ::kill(pid, sig);
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

TEST(StopSignalScenario, TermAndIntEndTheRunCleanly) {
  scenario::TitansRun run;
  // A second root in the level UI once made the UI reload itself inside one frame.
  const std::filesystem::path content = run.dir() / "content";
  std::filesystem::copy(TITANS_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
  const std::filesystem::path ui = content / "scenes" / "UILevelScene.json";
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(ui));
  scene["objects"].push_back({{"template", "Global"}});
  std::ofstream(ui) << scene.dump();
  ASSERT_EQ(run.Run("prefs set user_level 5", false).status, 0);

  for (const int sig : {SIGTERM, SIGINT}) {
    const int status = StatusAfterSignal(run, content.string(), sig);
    ASSERT_NE(status, -1) << "signal " << sig << " did not stop the run";
    EXPECT_TRUE(WIFEXITED(status)) << "signal " << sig;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
  }
}

}  // namespace
