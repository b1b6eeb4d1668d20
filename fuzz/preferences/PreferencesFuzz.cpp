// The preferences reader over a store whose rows are fuzzed: any types, NULLs,
// keys and text with NULs, huge, infinite and NaN numbers, blobs. The bytes drive
// the rows an SQLite file is built with; the store and the profile then read it.
// A well-formed SQLite file is never "damaged", so it must never be moved aside,
// and nothing the store hands out may be a non-finite float.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/PreferencesModule.h"
#include "game/core/User.h"

namespace {

namespace fs = std::filesystem;

// Reads the fuzz input front to back; past its end everything reads as zero.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Text() {
    const size_t wanted = Byte();
    const size_t n = std::min(wanted, size_ - std::min(at_, size_));
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }
  template <class T>
  T Raw() {
    unsigned char buf[sizeof(T)] = {};
    for (unsigned char& b : buf) b = Byte();
    T value;
    std::memcpy(&value, buf, sizeof value);
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const double kOddNumbers[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              1e10,
                              -3e9,
                              2147483648.0,
                              -2147483649.0,
                              3.5e38,
                              1e300,
                              1e-50,
                              -0.0,
                              12.000001};
const char* const kKeys[] = {"user_currency", "user_level", "user_playTime"};

// Binds one fuzzed SQLite value: NULL, an integer, a double, text or a blob.
void BindValue(sqlite3_stmt* s, int index, Bytes& in, bool asKey) {
  switch (in.Byte() % (asKey ? 6 : 5)) {
    case 0:
      sqlite3_bind_null(s, index);
      break;
    case 1:
      sqlite3_bind_int64(s, index, in.Raw<int64_t>());
      break;
    case 2: {
      const uint8_t pick = in.Byte();
      const double d = pick < 128 ? kOddNumbers[pick % std::size(kOddNumbers)] : in.Raw<double>();
      sqlite3_bind_double(s, index, d);
      break;
    }
    case 3: {
      const std::string text = in.Text();
      sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case 4: {
      const std::string blob = in.Text();
      sqlite3_bind_blob(s, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
      break;
    }
    default:
      sqlite3_bind_text(s, index, kKeys[in.Byte() % 3], -1, SQLITE_STATIC);
      break;
  }
}

// The first byte picks our own table or one without its constraints; then rows of
// (key, type, value) follow, the type a small number most of the time.
void BuildStore(const std::string& path, Bytes& in) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;", nullptr, nullptr, nullptr);
  const bool ours = in.Byte() & 1;
  sqlite3_exec(db,
               ours ? "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                    : "CREATE TABLE prefs (key, type, value);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES (?1, ?2, ?3);", -1, &insert, nullptr);
  for (int row = 0; row < 64 && !in.empty(); ++row) {
    BindValue(insert, 1, in, true);
    const uint8_t type = in.Byte();
    if (type < 192) {
      sqlite3_bind_int(insert, 2, type % 3);
    } else {
      BindValue(insert, 2, in, false);
    }
    BindValue(insert, 3, in, false);
    sqlite3_step(insert);  // a row the constraints refuse is simply not there
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "preferences fuzz: %s\n", what);
    std::abort();
  }
}

void ReadEverything(const engine::Preferences& prefs) {
  for (const auto& e : prefs.All()) {
    if (const float* f = std::get_if<float>(&e.value)) Check(std::isfinite(*f), "a non-finite float came out");
    Check(prefs.HasKey(e.key), "a listed key is not found");
    prefs.GetInt(e.key, 1);
    Check(std::isfinite(prefs.GetFloat(e.key, 0.0f)), "GetFloat gave a non-finite float");
    prefs.GetString(e.key);
  }
}

// A folder of our own for one iteration, gone when it ends; a crash leaves it for
// the one who looks into it.
class Folder {
 public:
  Folder() {
    static const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path_ = base / ("titans-prefs-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string File() const { return (path_ / "preferences.db").string(); }

 private:
  fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::ConsoleEnabled(false);  // ignored rows are warned about, many times over
  const Folder folder;
  const std::string path = folder.File();
  Bytes in(data, size);
  BuildStore(path, in);
  {
    engine::Preferences reader;
    Check(reader.OpenToRead(path).problem.empty(), "a well-formed file could not be read");
    ReadEverything(reader);
  }
  engine::Preferences prefs;
  const engine::Preferences::OpenReport report = prefs.Open(path);
  Check(!report.movedAsideTo.has_value(), "a well-formed file was moved aside");
  Check(report.problem.empty(), "a well-formed file was not used");
  ReadEverything(prefs);
  engine::Engine engine;
  engine.AddModule(std::make_unique<engine::PreferencesModule>(prefs));
  User::Forget();
  const std::shared_ptr<User> user = User::LoadUser();
  Check(std::isfinite(user->playTime), "the profile's play time is not finite");
  return 0;
}
