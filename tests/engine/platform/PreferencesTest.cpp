// The preferences store on a real SQLite file: damaged files, locks held by other
// connections, permission errors and rows that no writer of ours would make.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/PreferencesModule.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fixture's tests drive a Preferences store on files in a temporary folder and judge it from
// outside: by the bytes and file names left on disk, the captured log, and further stores opened
// on the same path. Two helpers stand in for other processes: RawConnection takes SQLite's own
// locks on the file, and FolderHold takes a flock on the data folder. WithoutRoot runs a check
// where permission bits apply. A lock lasts as long as its helper object or transaction, so the
// scopes, joins and resets in the tests decide when a waiting store may go on.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A second connection to a store, as another process would hold one.
class RawConnection {
 public:
  // sqlite3_open makes a missing file, which lets a test build a new store at a path just renamed
  // away. No busy timeout is set, so a statement that meets another connection's lock fails at
  // once instead of waiting.
  explicit RawConnection(const fs::path& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
  // Closing rolls back a transaction left open, so destroying the object also gives up its lock.
  ~RawConnection() { sqlite3_close(db_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  void Exec(const std::string& sql) {
    char* err = nullptr;
    // SQLite allocates the message only on failure, and sqlite3_free accepts the null left by a
    // success. The text may hold several statements, run in order until one fails.
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
    sqlite3_free(err);
  }
  sqlite3* get() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Another game process in the middle of replacing the store in `folder` (LOCK_EX),
// or of opening it (LOCK_SH).
class FolderHold {
 public:
  // A flock belongs to the open file description, so this one conflicts with another open of the
  // folder even within this process. LOCK_EX keeps out every other holder, LOCK_SH only those that
  // ask for LOCK_EX. Without LOCK_NB the call waits until the lock is granted.
  explicit FolderHold(const fs::path& folder, int operation = LOCK_EX)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
    EXPECT_EQ(::flock(fd_, operation), 0);
  }
  // Closing the only descriptor of this open releases the flock.
  ~FolderHold() { ::close(fd_); }
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;

 private:
  int fd_;
};

// Runs `check` where permission bits count: as root (CI is) in a child process
// that has given up root, else right here.
void WithoutRoot(const std::function<void()>& check) {
  if (::geteuid() != 0) {
    check();
    return;
  }
  // Root cannot be taken back once given up for good, so the drop happens in a child and the test
  // process stays as it was.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Status 3 tells a failed drop from a failed check, which exits with 1.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    // Failures recorded in the child never reach the parent's test result, so the exit status
    // carries them. _exit skips destructors, among them the fixture's, which would remove the
    // folder the parent still uses.
    check();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  // A child killed by a signal has not exited normally and so counts as a failure too.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged check failed (see above)";
}

class PreferencesTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side apart. Tests within one process share
  // the path, so the folder is cleared before use as well as after it.
  PreferencesTest() : dir(fs::temp_directory_path() / ("titans-prefs-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::all);  // the unprivileged checks make files here too
  }
  ~PreferencesTest() override {
    // The overload with an error code does not throw, as an exception must not leave a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A store with a saved profile, written by the store itself.
  fs::path SavedProfile() {
    // The values 1234 and 7 are what later tests expect to read back. The local store is destroyed
    // on return, so callers meet the file without this store object.
    const fs::path path = dir / "preferences.db";
    engine::Preferences p;
    p.Open(path.string());
    EXPECT_TRUE(p.Set({{"user_currency", 1234}, {"user_level", 7}, {"user_playTime", 99.5f}}));
    return path;
  }
  // The directory order is unspecified, so whole lists are compared only where a single name is
  // expected. A journal or a moved copy left behind would show up as an extra name.
  std::vector<std::string> FilesBeside() const {
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(dir)) names.push_back(f.path().filename().string());
    return names;
  }
  fs::path dir;
};

TEST_F(PreferencesTest, TypedEntriesPersistAcrossOpensByteForByte) {
  const std::string path = (dir / "p.db").string();
  // The lengths are given because a plain C string would end at the NUL: 6 + 1 + 5 = 12 bytes
  // here, and 4 for the key, which would otherwise shrink to "k".
  const std::string withNul("before\0after", 12);
  const std::string keyWithNul("k\0ey", 4);
  {
    // This store ends with the block, so the values checked after it must have come from the file.
    engine::Preferences p;
    const auto report = p.Open(path);
    EXPECT_FALSE(report.movedAsideTo.has_value()) << "a missing file is an empty store";
    EXPECT_TRUE(report.problem.empty());
    EXPECT_TRUE(p.persistent());
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_TRUE(p.SetInt("a", 5));
    EXPECT_TRUE(p.SetFloat("b", 2.5f));
    EXPECT_TRUE(p.SetString("c", "x'; DROP TABLE prefs; --"));
    EXPECT_TRUE(p.SetString("nul", withNul));
    EXPECT_TRUE(p.SetInt(keyWithNul, 9));
    EXPECT_TRUE(p.SetInt("a", 6));
    EXPECT_TRUE(p.DeleteKey("nothing"));
  }
  engine::Preferences p;
  p.Open(path);
  EXPECT_EQ(p.GetInt("a"), 6);
  EXPECT_EQ(p.GetFloat("b"), 2.5f);
  EXPECT_EQ(p.GetString("c"), "x'; DROP TABLE prefs; --");
  EXPECT_EQ(p.GetString("nul"), withNul) << "text is read by its length, not up to a NUL";
  EXPECT_EQ(p.GetInt(keyWithNul), 9);
  EXPECT_FALSE(p.HasKey("k"));
  EXPECT_EQ(p.GetInt("missing", 42), 42);
  // The five are a, b, c, nul and the key with a NUL in it: the second write to "a" replaced the
  // first, and deleting "nothing" added no entry.
  EXPECT_EQ(p.All().size(), 5u);
  EXPECT_TRUE(p.DeleteKey("a"));
  EXPECT_FALSE(p.HasKey("a"));
  // The first store is still open here, so the delete must have reached the file when it was made,
  // not when the store closes.
  engine::Preferences again;
  again.Open(path);
  EXPECT_FALSE(again.HasKey("a")) << "a delete reaches the file";
}

TEST_F(PreferencesTest, DamagedFilesAreMovedAsideNeverDeletedNorOverAnotherKeptCopy) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The 200 values of 100 bytes come to 20,000 bytes before keys, so half of the file still starts
  // with a real SQLite header while much of what it refers to is gone.
  std::string truncatedDb;
  {
    engine::Preferences p;
    p.Open((dir / "full.db").string());
    std::vector<engine::Preferences::Entry> many;
    for (int i = 0; i < 200; ++i) many.push_back({"k" + std::to_string(i), std::string(100, 'x')});
    ASSERT_TRUE(p.Set(many));
    truncatedDb = ReadBytes(dir / "full.db");
    truncatedDb.resize(truncatedDb.size() / 2);
  }
  // The cases go from no header, through a true header with content missing, to the right 16-byte
  // signature followed by 84 bytes of junk, which together fill SQLite's 100-byte header.
  const Case cases[] = {{"garbage", "not sqlite at all"},
                        {"truncated", truncatedDb},
                        {"empty-header", std::string("SQLite format 3\0", 16) + std::string(84, '\x01')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / (std::string(c.name) + ".db");
    std::ofstream(path, std::ios::binary) << c.bytes;
    // Copies kept by earlier runs in the seconds around now must stay as they are.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::set<std::string> earlier;
    for (auto s = now; s <= now + 2; ++s) {
      // A kept copy is named by the second it was made. If now is 1000, the names ending in 1000,
      // 1001 and 1002 are taken, so an open within that time has to find another name.
      earlier.insert(path.string() + ".unreadable-" + std::to_string(s));
      // The set is sorted and the numbers rise, so its last element is the name just added.
      std::ofstream(*earlier.rbegin()) << "an older copy";
    }
    engine::LogCapture log;
    engine::Preferences p;
    const auto report = p.Open(path.string());
    ASSERT_TRUE(report.movedAsideTo.has_value());
    EXPECT_EQ(earlier.count(*report.movedAsideTo), 0u) << *report.movedAsideTo;
    for (const std::string& e : earlier) EXPECT_EQ(ReadBytes(e), "an older copy");
    EXPECT_EQ(ReadBytes(*report.movedAsideTo), c.bytes);
    // One error line has to name both the damaged file and its copy, so a player's data can be
    // found again.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(path.string()), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(*report.movedAsideTo), std::string::npos);
    EXPECT_TRUE(p.All().empty());
    EXPECT_TRUE(p.persistent());
    EXPECT_TRUE(p.SetInt("fresh", 1));  // the new store works
    engine::Preferences reopened;
    reopened.Open(path.string());
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
  }
}

TEST_F(PreferencesTest, ProcessesThatFindOneDamagedFileTogetherKeepOneCopyAndOneNewStore) {
  const fs::path path = dir / "preferences.db";
  std::ofstream(path) << "damaged";
  constexpr int kProcesses = 8;
  // Nothing is ever written to this pipe. Each child closes its copy of the write end and blocks
  // in read; when the parent closes the last write end, all the reads return at end of file
  // together.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char go;
      (void)!::read(start[0], &go, 1);  // all of them start at once
      engine::Log::ConsoleEnabled(false);
      engine::Preferences p;
      p.lockWait(std::chrono::seconds(20));  // a loaded machine must not turn this into a lock test
      const auto report = p.Open(path.string());
      // Each process writes a key of its own, so eight entries at the end show that no write was
      // lost.
      const bool stored = p.SetInt("process" + std::to_string(i), i);
      ::_exit(report.problem.empty() && stored ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A process that acted on an outdated look at the file would move a sibling's new store aside,
  // giving a second copy whose bytes are not "damaged".
  int kept = 0;
  for (const std::string& name : FilesBeside()) {
    if (name.find(".unreadable-") == std::string::npos) continue;
    ++kept;
    EXPECT_EQ(ReadBytes(dir / name), "damaged");
  }
  EXPECT_EQ(kept, 1) << "one damaged file, one kept copy";
  engine::Preferences p;
  p.Open(path.string());
  EXPECT_EQ(p.All().size(), static_cast<size_t>(kProcesses)) << "no process's new store was moved aside";
}

// The race behind a lost value, slowed down: an opener has the damaged file open
// but has not read it yet when another process moves it aside and writes to the
// new store. SQLite finds a journal by the file's name, so a read of the old file
// would take the new store's journal for its own, play it back into the kept copy
// and delete it under the writer.
TEST_F(PreferencesTest, AnOpenerNeverReadsADamagedFileThatAnotherProcessIsReplacing) {
  struct Case {
    const char* name;
    std::function<void(engine::Preferences&, const std::string&)> open;
    bool writes;
  };
  const Case cases[] = {
      {"the game", [](engine::Preferences& p, const std::string& path) { p.Open(path); }, true},
      {"a reader", [](engine::Preferences& p, const std::string& path) { p.OpenToRead(path); }, false},
  };
  const fs::path path = dir / "preferences.db";
  const fs::path aside = dir / "preferences.db.unreadable-elsewhere";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case starts from the same state as the first, without the store and the copy that
    // one left.
    fs::remove(path);
    fs::remove(aside);
    std::ofstream(path) << "damaged";
    // The other process, as the store does it: the data folder locked while it
    // moves the file aside and makes the new store.
    auto mover = std::make_unique<FolderHold>(dir);
    // An open file description lock holds off SQLite's own locks on the damaged
    // file even in this process, so an opener that got as far as that file waits.
    const int damaged = ::open(path.c_str(), O_RDWR);
    // Zeroed, the start and length cover the whole file however long it grows, and l_pid is 0, as
    // open file description locks require.
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(damaged, F_OFD_SETLK, &whole), 0);

    engine::Preferences opener;
    opener.lockWait(20s);
    // The thread writes this and the test reads it only after join, so it needs no lock of its
    // own.
    bool stored = false;
    std::thread open([&] {
      c.open(opener, path.string());
      if (c.writes) stored = opener.SetInt("opener", 1);
    });
    std::this_thread::sleep_for(300ms);  // the opener now waits on one lock or the other

    // The rename changes only the name: the descriptor and its lock stay with the old file, and
    // the path is free for a new one.
    ASSERT_EQ(::rename(path.c_str(), aside.c_str()), 0);
    {
      RawConnection fresh(path);
      fresh.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);");
      // Unsynced, the journal can be played back from its first page on, so the
      // moment a reader could steal it lasts the whole transaction.
      fresh.Exec("PRAGMA synchronous = OFF;");
      // The transaction stays open while both holds are released below, so the opener is let in
      // just when the new store has an uncommitted write. A write by the opener has to wait for
      // the commit, well within its 20 seconds.
      fresh.Exec("BEGIN; INSERT INTO prefs VALUES ('mover', 0, 2);");
      ::close(damaged);
      mover.reset();
      std::this_thread::sleep_for(300ms);
      fresh.Exec("COMMIT;");
    }
    open.join();

    EXPECT_EQ(ReadBytes(aside), "damaged") << "the kept copy is left as it was found";
    EXPECT_TRUE(opener.lastError().empty()) << opener.lastError();
    EXPECT_EQ(stored, c.writes);
    engine::Preferences after;
    after.OpenToRead(path.string());
    EXPECT_EQ(after.GetInt("mover"), 2) << "the writer's transaction is whole";
    EXPECT_EQ(after.HasKey("opener"), c.writes) << "the opener wrote to the new store";
  }
}

TEST_F(PreferencesTest, ADamagedFileIsNotMovedAsideWhileAnotherOpenerMayHaveItOpen) {
  const fs::path path = dir / "preferences.db";
  std::ofstream(path) << "damaged";
  {
    // A shared hold would let another opener in, but moving the file aside needs the folder
    // exclusively. Open therefore gives up after 100 ms and reports the lock rather than the
    // damage.
    FolderHold opening(dir, LOCK_SH);
    engine::Preferences p;
    p.lockWait(100ms);
    const auto report = p.Open(path.string());
    EXPECT_FALSE(report.movedAsideTo.has_value());
    EXPECT_NE(report.problem.find("locked"), std::string::npos) << report.problem;
    EXPECT_EQ(FilesBeside(), std::vector<std::string>{"preferences.db"});
    EXPECT_EQ(ReadBytes(path), "damaged");
  }
  engine::Preferences p;
  EXPECT_TRUE(p.Open(path.string()).movedAsideTo.has_value()) << "moved once the other opener is done";
}

TEST_F(PreferencesTest, AStoreLockedForLongerThanTheWaitIsLeftAsItIsAndRunsInMemory) {
  struct Case {
    const char* name;
    // shared_ptr<void> hides which kind of lock is held yet still runs the right destructor, so
    // each lock ends with its turn of the loop.
    std::function<std::shared_ptr<void>(const fs::path&)> hold;
  };
  const Case cases[] = {
      {"the file",
       [](const fs::path& path) {
         auto other = std::make_shared<RawConnection>(path);
         // An exclusive transaction keeps readers out as well, so the store cannot even load the
         // saved values.
         other->Exec("BEGIN EXCLUSIVE;");
         return std::shared_ptr<void>(other);
       }},
      {"the data folder", [](const fs::path& path) { return std::make_shared<FolderHold>(path.parent_path()); }},
  };
  const fs::path path = SavedProfile();
  const std::string before = ReadBytes(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<void> held = c.hold(path);
    engine::LogCapture log;
    engine::Preferences p;
    p.lockWait(100ms);
    const auto report = p.Open(path.string());
    EXPECT_FALSE(report.movedAsideTo.has_value());
    EXPECT_NE(report.problem.find("locked"), std::string::npos) << report.problem;
    EXPECT_FALSE(p.persistent());
    ASSERT_EQ(log.lines().size(), 1u) << "one clear warning";
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("nothing will be saved"), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(p.SetInt("user_currency", 500)) << "the game goes on in memory";
    engine::Preferences reader;
    reader.lockWait(100ms);
    EXPECT_NE(reader.OpenToRead(path.string()).problem.find("locked"), std::string::npos);
  }
  EXPECT_EQ(ReadBytes(path), before) << "nothing was written over the file";
  EXPECT_EQ(FilesBeside(), std::vector<std::string>{"preferences.db"}) << "nothing was moved aside";
}

TEST_F(PreferencesTest, LocksThatEndWithinTheWaitAreWaitedFor) {
  const fs::path path = SavedProfile();
  // EXCLUSIVE shuts out readers and writers; IMMEDIATE shuts out only other writers, so there the
  // wait is certain only for the write.
  for (const char* lock : {"BEGIN EXCLUSIVE;", "BEGIN IMMEDIATE;"}) {
    SCOPED_TRACE(lock);
    // Opening and reading while another connection holds the lock for a while.
    RawConnection other(path);
    other.Exec(lock);
    // No lockWait is set, so the store's default wait must outlast these 200 ms. The connection
    // belongs to this thread until join; only then may the test use it again.
    std::thread release([&] {
      std::this_thread::sleep_for(200ms);
      other.Exec("COMMIT;");
    });
    engine::Preferences p;
    const auto report = p.Open(path.string());
    release.join();
    EXPECT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_EQ(p.GetInt("user_currency"), 1234);
    // Writing while it holds the lock again.
    other.Exec(lock);
    std::thread releaseAgain([&] {
      std::this_thread::sleep_for(200ms);
      other.Exec("COMMIT;");
    });
    EXPECT_TRUE(p.SetInt("user_currency", 1300)) << p.lastError();
    releaseAgain.join();
    // The saved value is put back because the next turn expects 1234 again.
    EXPECT_TRUE(p.SetInt("user_currency", 1234));
  }
}

TEST_F(PreferencesTest, AWriteThatMeetsALongLockFailsAndLeavesTheStoreAsItWas) {
  const fs::path path = SavedProfile();
  engine::Preferences p;
  p.lockWait(100ms);
  p.Open(path.string());
  int announced = 0;
  p.onWritten([&announced] { ++announced; });
  // The store was opened before this lock is taken, so it is the write that meets the lock and not
  // the open.
  RawConnection other(path);
  other.Exec("BEGIN IMMEDIATE;");
  EXPECT_FALSE(p.Set({{"user_currency", 2000}, {"user_level", 8}}));
  EXPECT_NE(p.lastError().find("locked"), std::string::npos) << p.lastError();
  EXPECT_EQ(p.GetInt("user_currency"), 1234) << "a failed write changes nothing";
  EXPECT_EQ(announced, 0) << "only a write that reached the file is announced";
  other.Exec("ROLLBACK;");
  EXPECT_TRUE(p.Set({{"user_currency", 2000}, {"user_level", 8}})) << "the next write goes through";
  EXPECT_EQ(announced, 1);
  engine::Preferences reopened;
  reopened.Open(path.string());
  EXPECT_EQ(reopened.GetInt("user_currency"), 2000);
  EXPECT_EQ(reopened.GetInt("user_level"), 8);
}

TEST_F(PreferencesTest, PermissionErrorsMoveNothingAndWriteNothing) {
  const fs::path path = SavedProfile();
  struct Case {
    const char* name;
    fs::perms file;
    fs::perms folder;
    bool readable;
    bool persistent;
  };
  const fs::perms all = fs::perms::all;
  // All three classes of bits are set alike, because the check runs as the file's owner in a plain
  // run and as another user after root is given up.
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  // The execute bits let files inside be reached; without write bits no file can be made or
  // renamed there.
  const fs::perms folderReadOnly = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const Case cases[] = {{"no permission at all", fs::perms::none, all, false, false},
                        {"a read-only file", readOnly, all, true, false},
                        // Reading works; the first write cannot make its journal.
                        {"a read-only folder", all, folderReadOnly, true, true}};
  const std::string before = ReadBytes(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(path, c.file);
    fs::permissions(dir, c.folder);
    WithoutRoot([&] {
      engine::LogCapture log;
      engine::Preferences p;
      const auto report = p.Open(path.string());
      EXPECT_FALSE(report.movedAsideTo.has_value());
      EXPECT_EQ(p.persistent(), c.persistent) << report.problem;
      EXPECT_EQ(p.GetInt("user_currency", 500), c.readable ? 1234 : 500);
      EXPECT_EQ(log.lines().size(), c.persistent ? 0u : 1u) << "one warning when it cannot be written";
      // The result is the opposite of persistent. In the first two cases the store has fallen back
      // to memory and takes the value; with the read-only folder it still works on the file,
      // cannot make the journal, and returns false.
      const bool stored = p.SetInt("user_currency", 1);
      EXPECT_EQ(stored, !c.persistent) << "memory takes it; a file that refuses it says so";
      if (!stored) {
        EXPECT_NE(p.lastError().find(path.string()), std::string::npos) << p.lastError();
      }
    });
    // The bits come back before the file is read, since an owner who is not root could not read it
    // without them.
    fs::permissions(dir, all);
    fs::permissions(path, all);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FilesBeside(), std::vector<std::string>{"preferences.db"});
  }
}

TEST_F(PreferencesTest, RowsNoWriterOfOursMakesAreIgnoredOrFallBackToTheDefault) {
  const fs::path path = dir / "odd.db";
  {
    // A table without our constraints, as another tool (or a fuzzer) could make it.
    RawConnection raw(path);
    // Without a primary key or NOT NULL the table accepts null and repeated keys.
    raw.Exec("CREATE TABLE prefs (key, type, value);");
    // The types are 0 for int, 1 for float and 2 for string. 1000000000000 exceeds an int and
    // 1e300 a float, while 9e999 overflows to infinity. 1e10 and -3e9 are good floats but lie
    // outside the int range of about ±2.1e9. Of the 15 rows, one has no key, seven are ignored and
    // one repeats "dup", which leaves six entries.
    raw.Exec(
        "INSERT INTO prefs VALUES (NULL, 0, 1), ('huge_int', 0, 1000000000000), ('nan_float', 1, NULL), "
        "('huge_float', 1, 1e300), ('inf_float', 1, 9e999), ('odd_type', 7, 1), ('text_type', 'x', 1), "
        "('int_as_text', 0, 'five'), ('level_as_float', 1, 1e10), ('negative_float', 1, -3e9), "
        "('blob', 2, X'610062'), ('float_as_int', 1, 3), ('dup', 0, 1), ('dup', 0, 2), ('ok', 0, 4);");
  }
  engine::LogCapture log;
  engine::Preferences p;
  EXPECT_TRUE(p.Open(path.string()).problem.empty());
  for (const char* ignored :
       {"huge_int", "nan_float", "huge_float", "inf_float", "odd_type", "text_type", "int_as_text"}) {
    EXPECT_FALSE(p.HasKey(ignored)) << ignored;
    int warnings = 0;
    // The quotes keep a name from matching inside a longer one, and each line that matches adds
    // one.
    for (const auto& l : log.lines()) warnings += l.text.find(std::string("'") + ignored + "'") != std::string::npos;
    EXPECT_EQ(warnings, 1) << ignored;
  }
  EXPECT_EQ(log.Count("Preferences file " + path.string() + " has an entry without a key; it is ignored"), 1);
  EXPECT_EQ(p.GetString("blob"), std::string("a\0b", 3));
  EXPECT_EQ(p.GetFloat("float_as_int"), 3.0f);
  EXPECT_EQ(p.GetInt("ok"), 4);
  // Of two rows with one key, the first is kept.
  EXPECT_EQ(p.GetInt("dup"), 1);
  EXPECT_EQ(p.All().size(), 6u);  // level_as_float, negative_float, blob, float_as_int, dup, ok

  // A float that no int can hold falls back to the default, with a warning.
  log.Clear();
  EXPECT_EQ(p.GetFloat("level_as_float"), 1e10f);
  EXPECT_EQ(p.GetInt("level_as_float", 1), 1);
  EXPECT_EQ(p.GetInt("negative_float", 1), 1);
  // One warning for each of the two int reads; reading the same entry as a float gives none.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "Preferences entry 'level_as_float' holds 1e+10, out of range for an int; using 1");

  // And nothing non-finite gets in.
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(p.SetFloat("user_playTime", bad));
    EXPECT_FALSE(p.HasKey("user_playTime"));
  }
}

TEST_F(PreferencesTest, OpeningToReadCreatesAndMovesNothing) {
  engine::Preferences missing;
  // Two folder levels are missing, so the check on "no" shows that not even the outer one was
  // made.
  const fs::path nowhere = dir / "no" / "folder" / "preferences.db";
  const auto report = missing.OpenToRead(nowhere.string());
  EXPECT_TRUE(report.problem.empty());
  EXPECT_TRUE(missing.All().empty());
  EXPECT_FALSE(fs::exists(dir / "no"));
  EXPECT_FALSE(missing.SetInt("a", 1)) << "a store opened to read refuses writes";

  const fs::path damaged = dir / "damaged.db";
  std::ofstream(damaged) << "not sqlite at all";
  engine::Preferences p;
  EXPECT_FALSE(p.OpenToRead(damaged.string()).problem.empty());
  // This has to come before SavedProfile, which adds a second file to the folder.
  EXPECT_EQ(FilesBeside(), std::vector<std::string>{"damaged.db"});
  EXPECT_EQ(ReadBytes(damaged), "not sqlite at all");

  const fs::path saved = SavedProfile();
  // The same object opens a good file after a failed open, so the failure must not stick to it.
  EXPECT_TRUE(p.OpenToRead(saved.string()).problem.empty());
  EXPECT_EQ(p.GetInt("user_level"), 7);
}

// No store is made up behind the app's back: saves into one would be lost unseen.
TEST(PreferencesOfTheEngine, AreTheStoreTheAppWiredAndNoneOtherwise) {
  engine::Engine engine;
  EXPECT_THROW(engine::Preferences::Current(), std::logic_error);
  engine::Preferences store;
  engine::PreferencesModule& module = engine.AddModule(std::make_unique<engine::PreferencesModule>(store));
  // Addresses are compared, so Current must hand out the wired store itself and not a copy.
  EXPECT_EQ(&engine::Preferences::Current(), &store);
  engine::Preferences other;
  // Giving the module another store takes effect at once, without adding a new module.
  module.store(other);
  EXPECT_EQ(&engine::Preferences::Current(), &other);
}

}  // namespace
