// The saved profile as a tester meets it through the real executable: the prefs
// tool's exit statuses, locks held by other processes, unusable data folders, and
// the game and the tool on one store at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/scenario/RunTitans.h"

namespace {

namespace fs = std::filesystem;
using scenario::RunResult;
using scenario::TitansRun;

// Reads in binary, so bytes compare exactly. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Sorted because directory_iterator promises no order, so a test can compare the result with an
// exact list. Subfolders are not entered, and a missing folder throws.
std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(folder)) names.push_back(f.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Goes by file names alone: one name holding ".unreadable-" anywhere is enough.
bool KeptAside(const fs::path& folder) {
  for (const std::string& name : Files(folder)) {
    if (name.find(".unreadable-") != std::string::npos) return true;
  }
  return false;
}

// Log lines of one level whose text contains `part`.
int LogLines(const RunResult& r, const std::string& level, const std::string& part) {
  int n = 0;
  for (const auto& e : r.Events("log")) {
    // The && is worked out before the +=, so an event adds 1 or 0. The level must match exactly,
    // while the text need only contain `part`.
    n += e["level"] == level && e["text"].get<std::string>().find(part) != std::string::npos;
  }
  return n;
}

// Another process that holds the store's exclusive lock for `hold`.
class LockHolder {
 public:
  // Returns only once the child has reported through the pipe, so whatever the test starts next
  // meets a lock already held. The hold time runs from that report, not from the fork.
  LockHolder(const fs::path& store, std::chrono::milliseconds hold) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    child_ = ::fork();
    if (child_ == 0) {
      // Opened after the fork because an SQLite connection must not be carried from one process
      // into another.
      sqlite3* db = nullptr;
      sqlite3_open(store.c_str(), &db);
      // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until the first read or
      // write.
      const bool locked = sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
      const char byte = locked ? 1 : 0;
      (void)!::write(ready[1], &byte, 1);
      std::this_thread::sleep_for(hold);
      sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child writes its byte. The parent's own write end must be closed by now: if
    // the child died early, the read then returns 0 and the check fails, where an open end would
    // leave it waiting forever.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1) << "the holder got the lock";
    ::close(ready[0]);
  }
  // Waits for the child to exit, so after the holder's scope the lock is gone and the store can be
  // read again.
  ~LockHolder() { ::waitpid(child_, nullptr, 0); }
  // A copy would wait a second time for the same child.
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  pid_t child_ = -1;
};

TEST(StoreScenario, ThePrefsToolRefusesNumbersTheGameCouldNotRead) {
  TitansRun run;
  // Arguments, and a part of the message each must give. 1e10 is ten billion, above the int limit
  // of 2147483647; 1e39 is above the largest float, about 3.4e38, and is judged as a float though
  // the command names no type.
  const std::pair<const char*, const char*> refused[] = {
      {"set user_level 1e10", "'1e10' is out of range for an int"},
      {"set user_currency 99999999999", "out of range for an int"},
      {"set user_level many", "'many' is not an int"},
      {"set user_playTime nan", "'nan' is not a finite number"},
      {"set user_playTime -inf", "'-inf' is not a finite number"},
      {"set anything 1e39", "'1e39' is out of range for a float"},
      {"set anything inf --type float", "'inf' is not a finite number"},
  };
  for (const auto& [args, message] : refused) {
    SCOPED_TRACE(args);
    const RunResult r = run.Run(std::string("prefs ") + args, false);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nothing stored"), std::string::npos) << r.output;
  }
  // An empty list shows that none of the refused commands left an entry behind.
  EXPECT_EQ(run.Run("prefs list", false).output, "");
  EXPECT_EQ(run.Run("prefs set anything nan --type string", false).status, 0) << "text may say anything";
  EXPECT_EQ(run.Run("prefs get anything", false).output, "nan\n");
}

TEST(StoreScenario, ReadingCommandsCreateNothingAndMoveNothing) {
  TitansRun run;
  // Starts with no data folder, so a reading command that made one would be noticed.
  fs::remove(run.data());
  EXPECT_EQ(run.Run("prefs list", false).status, 0);
  const RunResult get = run.Run("prefs get user_level", false);
  EXPECT_EQ(get.status, 1);
  EXPECT_NE(get.output.find("no entry 'user_level'"), std::string::npos) << get.output;
  EXPECT_FALSE(fs::exists(run.data())) << "reading does not create the data folder";

  fs::create_directories(run.data());
  // Plain text, which SQLite cannot open as a database.
  const std::string garbage = "the player's file, damaged";
  std::ofstream(run.data() / "preferences.db") << garbage;
  for (const char* args : {"prefs list", "prefs get user_level"}) {
    SCOPED_TRACE(args);
    const RunResult r = run.Run(args, false);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cannot read " + (run.data() / "preferences.db").string()), std::string::npos) << r.output;
    // The exact list catches a renamed store as well as any new file put beside it.
    EXPECT_EQ(Files(run.data()), std::vector<std::string>{"preferences.db"});
    EXPECT_EQ(ReadBytes(run.data() / "preferences.db"), garbage);
  }
}

TEST(StoreScenario, ThePrefsToolFailsWhenNothingWasStored) {
  TitansRun run;
  ASSERT_EQ(run.Run("prefs set user_level 5", false).status, 0);
  const std::string saved = ReadBytes(run.data() / "preferences.db");
  // A read-only store in a folder anyone may write to.
  fs::permissions(run.dir(), fs::perms::all);
  fs::permissions(run.data(), fs::perms::all);
  // Only the file loses its write bits; the folder stays writable, so the refusal has to come from
  // the state of the file itself.
  fs::permissions(run.data() / "preferences.db",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const char* args : {"prefs set user_level 6", "prefs delete user_level"}) {
    SCOPED_TRACE(args);
    // Root is not held back by permission bits, so they count only in a run without its
    // privileges.
    const RunResult r = run.Run(args, false, scenario::Unprivileged());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("(the file is read-only); nothing stored"), std::string::npos) << r.output;
  }
  const RunResult list = run.Run("prefs list", false, scenario::Unprivileged());
  EXPECT_EQ(list.status, 0) << "reading a read-only store works";
  EXPECT_EQ(list.output, "user_level\tint\t5\n");
  // Compared inside EXPECT_TRUE, so a failure does not print the whole binary file.
  EXPECT_TRUE(ReadBytes(run.data() / "preferences.db") == saved);

  // A data folder that is a file, and one that cannot be made.
  fs::remove_all(run.data());
  std::ofstream(run.data()) << "a file";
  RunResult r = run.Run("prefs set user_level 6", false);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("it is not a folder"), std::string::npos) << r.output;
  fs::remove(run.data());
  std::ofstream(run.dir() / "file") << "a file";
  // The link points below a regular file, so no folder can ever be made at its target.
  fs::create_symlink(run.dir() / "file" / "data", run.data());
  r = run.Run("prefs delete user_level", false);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("cannot be created"), std::string::npos) << r.output;
}

TEST(StoreScenario, ARowWithoutAKeyDoesNotStopTheList) {
  TitansRun run;
  {
    sqlite3* db = nullptr;
    sqlite3_open((run.data() / "preferences.db").c_str(), &db);
    // The table is made by hand with no constraint on `key`, which lets a NULL key in. X'610062'
    // is the text a, NUL, b.
    sqlite3_exec(db,
                 "CREATE TABLE prefs (key, type, value);"
                 "INSERT INTO prefs VALUES (NULL, 0, 1), ('user_level', 0, 4), ('nul', 2, CAST(X'610062' AS TEXT));",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const RunResult r = run.Run("prefs list", false);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("an entry without a key; it is ignored"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("user_level\tint\t4\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(std::string("nul\tstring\ta\0b\n", 13)), std::string::npos) << "text is read whole";
}

TEST(StoreScenario, AnUnusableDataFolderIsSaidOnceAtStartUp) {
  struct Case {
    const char* name;
    // The lambdas below capture nothing, so they convert to plain function pointers.
    void (*prepare)(const TitansRun&);
    bool unprivileged;
  };
  const Case cases[] = {
      {"a file",
       [](const TitansRun& run) {
         fs::remove(run.data());
         std::ofstream(run.data()) << "a file";
       },
       false},
      {"uncreatable",
       [](const TitansRun& run) {
         fs::remove(run.data());
         std::ofstream(run.dir() / "file") << "a file";
         fs::create_symlink(run.dir() / "file" / "data", run.data());
       },
       false},
      {"unwritable",
       [](const TitansRun& run) {
         fs::permissions(run.dir(), fs::perms::all);
         // Read and execute without write: the folder can be entered and listed, but no file can
         // be created in it.
         fs::permissions(run.data(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run for each case, since `prepare` spoils the data folder.
    TitansRun run;
    c.prepare(run);
    const RunResult r = run.Run("--headless --seconds 0.5", true, c.unprivileged ? scenario::Unprivileged() : "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(LogLines(r, "warning", "Data folder " + run.data().string() + " cannot be used"), 1) << r.output;
    EXPECT_EQ(LogLines(r, "warning", "no log file, no analytics records and no saved profile"), 1) << r.output;
    EXPECT_TRUE(r.Logged("USER LOADED: Currency: 500 Playtime: 0 Level: 1")) << "the game still runs";
  }
  // The counter-check: with a usable folder the warning must not appear at all.
  TitansRun good;
  const RunResult r = good.Run("--headless --seconds 0.5");
  EXPECT_EQ(LogLines(r, "warning", "Data folder"), 0) << r.output;
}

TEST(StoreScenario, AStoreLockedAtStartUpIsWaitedForOrLeftAlone) {
  TitansRun run;
  ASSERT_EQ(run.Run("prefs set user_level 5", false).status, 0);
  ASSERT_EQ(run.Run("prefs set user_currency 1234", false).status, 0);
  const fs::path store = run.data() / "preferences.db";
  const std::string saved = ReadBytes(store);
  {
    // Let go after 300 ms, while the game still waits, so the stored 1234 and level 5 are loaded
    // and not the defaults.
    LockHolder brief(store, std::chrono::milliseconds(300));
    const RunResult r = run.Run("--headless --seconds 0.5");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.Logged("USER LOADED: Currency: 1234 Playtime: 0 Level: 5")) << r.output;
  }
  {
    // Held for longer than the game and the tool wait, both of which try at once.
    LockHolder backup(store, std::chrono::milliseconds(3000));
    RunResult set;
    // Runs beside the game so that both meet the lock within its 3 seconds; one after the other,
    // the second could find it free. `set` is read only after the join.
    std::thread tool([&] { set = run.Run("prefs set user_level 6", false); });
    const RunResult r = run.Run("--headless --seconds 0.5");
    tool.join();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(LogLines(r, "warning", "another process holds it locked"), 1) << r.output;
    EXPECT_TRUE(r.Logged("USER LOADED: Currency: 500 Playtime: 0 Level: 1")) << "defaults, in memory only";
    EXPECT_EQ(set.status, 1) << "the tool does not pretend";
    EXPECT_NE(set.output.find("nothing stored"), std::string::npos) << set.output;
  }
  // The holder's destructor has waited for its process, so these checks see the store unlocked.
  EXPECT_FALSE(KeptAside(run.data()));
  EXPECT_TRUE(ReadBytes(store) == saved) << "nothing was written over the profile";
  EXPECT_EQ(run.Run("prefs get user_level", false).output, "5\n");
}

TEST(StoreScenario, TheGameAndThePrefsToolShareOneStore) {
  TitansRun run;
  ASSERT_EQ(run.Run("prefs set user_currency 1000", false).status, 0);
  // Atomic because the player thread sets it while the main thread polls it. `games` needs no
  // lock: only the player thread touches it until the join.
  std::atomic<bool> gamesDone = false;
  std::vector<RunResult> games;
  std::thread player([&] {
    for (int i = 0; i < 30; ++i) games.push_back(run.Run("--headless --frames 3"));
    gamesDone = true;
  });
  int value = 1000;
  int commands = 0;
  // Goes on until all 30 games are over and at least 60 commands have run, so the tool is busy
  // during every game and does 30 set and get pairs even if the games are quick.
  while (!gamesDone || commands < 60) {
    // A new number each turn, so a get that returned an older value would differ.
    ++value;
    const RunResult set = run.Run("prefs set user_currency " + std::to_string(value), false);
    EXPECT_EQ(set.status, 0) << set.output;
    const RunResult get = run.Run("prefs get user_currency", false);
    EXPECT_EQ(get.status, 0) << get.output;
    EXPECT_EQ(get.output, std::to_string(value) + "\n");
    commands += 2;
  }
  player.join();
  for (const RunResult& g : games) {
    EXPECT_EQ(g.status, 0) << g.output;
    EXPECT_EQ(LogLines(g, "warning", "Preferences"), 0) << g.output;
    // Stays -1 if no profile line was logged, which then fails the lower bound below.
    int loaded = -1;
    for (const auto& e : g.Events("log")) {
      const std::string text = e["text"];
      // The prefix is 23 characters long and stoi stops at the next space, so "USER LOADED:
      // Currency: 1234 Playtime: 0" gives 1234.
      if (text.rfind("USER LOADED: Currency: ", 0) == 0) loaded = std::stoi(text.substr(23));
    }
    // The store held 1000 before the first game and the tool only counts up, so a game must load a
    // number from 1000 to the last `value`. The default of 500 would fall below that.
    EXPECT_GE(loaded, 1000) << "the profile was never lost: " << g.output;
    EXPECT_LE(loaded, value);
  }
  EXPECT_FALSE(KeptAside(run.data()));
  // The tool's last number survives, so no game wrote an older currency back over it.
  EXPECT_EQ(run.Run("prefs get user_currency", false).output, std::to_string(value) + "\n");
}

}  // namespace
