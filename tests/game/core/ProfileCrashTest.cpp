// A child process saves the profile in a loop and is killed with SIGKILL at random
// moments. Each time, the store must open cleanly, nothing may be moved aside, and
// the profile read must be the last one committed, never half of a save.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "tests/game/core/GameCoreFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 120;
constexpr int kStartCurrency = 500;
constexpr float kFrame = 0.25f;  // exact, so play time stays a whole number of frames

class ProfileCrashTest : public ::testing::Test, public GameCoreFixture {
 protected:
  ProfileCrashTest() : dir(fs::temp_directory_path() / ("titans-crash-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    world.engine().CreateObject("clock");
  }
  ~ProfileCrashTest() override { fs::remove_all(dir); }

  // The child: one save per frame, each adding a coin and a frame of play time, and
  // the level following the coins, so that a torn save would show. Every save the
  // store took is reported on `acks`.
  [[noreturn]] void SaveUntilKilled(int acks) {
    engine::Preferences store;
    store.Open(path().string());
    prefsModule->store(store);
    User::Forget();
    User& u = User::Load();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      ++u.currency;
      u.level = u.currency;
      world.Step(1, kFrame);
      User::Save();
      if (store.GetInt(User::keyCurrency) == u.currency && ::write(acks, &u.currency, sizeof u.currency) < 0) break;
    }
    ::_exit(0);
  }

  fs::path path() const { return dir / "preferences.db"; }
  fs::path dir;
};

TEST_F(ProfileCrashTest, KilledWhileSavingTheStoreKeepsTheLastCommittedProfile) {
  {
    engine::Preferences seed;
    seed.Open(path().string());
    ASSERT_TRUE(
        seed.Set({{User::keyCurrency, kStartCurrency}, {User::keyLevel, kStartCurrency}, {User::keyPlayTime, 0.0f}}));
  }
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int committed = kStartCurrency;
  int killedMidRun = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(acks[0]);
      SaveUntilKilled(acks[1]);
    }
    ::close(acks[1]);
    // Once the child is saving, it dies at a random moment of the next few saves.
    int acked = committed;
    ASSERT_EQ(::read(acks[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    killedMidRun += WIFSIGNALED(status);
    for (int value; ::read(acks[0], &value, sizeof value) == sizeof value;) acked = value;
    ::close(acks[0]);

    engine::LogCapture log;
    engine::Preferences store;
    const auto report = store.Open(path().string());
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    ASSERT_FALSE(report.movedAsideTo.has_value());
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    const int currency = store.GetInt(User::keyCurrency);
    // The save in flight when the child died may have committed without saying so.
    ASSERT_GE(currency, acked);
    ASSERT_LE(currency, acked + 1);
    ASSERT_EQ(store.GetInt(User::keyLevel), currency) << "one save, one transaction";
    ASSERT_EQ(store.GetFloat(User::keyPlayTime), (currency - kStartCurrency) * kFrame);
    committed = currency;
  }
  EXPECT_EQ(killedMidRun, kKills);
  EXPECT_GE(committed, kStartCurrency + kKills) << "every child saved at least once";
  for (const auto& f : fs::directory_iterator(dir)) {
    EXPECT_EQ(f.path().filename().string().find(".unreadable-"), std::string::npos) << f.path();
  }
}

}  // namespace
