#include "app/ContentCheckStamp.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr const char* kStampName = "content-checked";
constexpr const char* kStampVersion = "titans content check 2";

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// The build that ran the check: its checks may differ from another build's.
std::string ExecutableIdentity() {
  struct stat s {};
  if (::stat("/proc/self/exe", &s) != 0) return {};
  std::ostringstream out;
  out << "executable " << s.st_dev << ':' << s.st_ino << ' ' << s.st_size << ' ' << s.st_mtim.tv_sec << '.'
      << s.st_mtim.tv_nsec;
  return out.str();
}

// A hash of the file's bytes in hex; empty when it cannot be read.
std::string HashOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
  std::ostringstream out;
  out << std::hex << std::hash<std::string_view>{}(bytes);
  return out.str();
}

}  // namespace

ContentCheckStamp::ContentCheckStamp(const fs::path& contentRoot, const fs::path& dataFolder)
    : file_(dataFolder / kStampName) {
  const std::string executable = ExecutableIdentity();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentRoot, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    files_.push_back({it->path(), it->path().lexically_relative(contentRoot).generic_string()});
  }
  // Without either there is nothing to compare: every run checks.
  if (ec || executable.empty() || files_.empty()) return;
  std::sort(files_.begin(), files_.end(), [](const File& a, const File& b) { return a.name < b.name; });
  for (File& f : files_) {
    struct stat s {};
    if (::stat(f.path.c_str(), &s) != 0) return;
    f.size = static_cast<std::uintmax_t>(s.st_size);
    f.modified = Nanoseconds(s.st_mtim);
    f.changed = Nanoseconds(s.st_ctim);
  }
  header_ = std::string(kStampVersion) + '\n' + executable + '\n' + "content " +
            fs::weakly_canonical(contentRoot, ec).string() + '\n';
  passed_ = MatchesStamp();
  if (passed_) return;
  // The check will run: the stamp it leaves holds the bytes as they were before it,
  // so a file edited meanwhile is read again by the next run.
  for (File& f : files_) {
    if (f.hash.empty()) f.hash = HashOf(f.path);
    if (f.hash.empty()) header_.clear();
  }
}

bool ContentCheckStamp::MatchesStamp() {
  std::ifstream in(file_, std::ios::binary);
  struct stat s {};
  if (!in || ::stat(file_.c_str(), &s) != 0) return false;
  const long long stamped = Nanoseconds(s.st_mtim);
  std::string header(header_.size(), '\0');
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size())) || header != header_) return false;
  std::string line;
  for (File& f : files_) {
    if (!std::getline(in, line)) return false;
    // name size modified changed hash; the name may hold spaces.
    std::vector<std::string_view> fields;
    std::string_view rest = line;
    for (int i = 0; i < 4; ++i) {
      const size_t space = rest.rfind(' ');
      if (space == std::string_view::npos) return false;
      fields.push_back(rest.substr(space + 1));
      rest = rest.substr(0, space);
    }
    if (rest != f.name || fields[3] != std::to_string(f.size)) return false;
    const bool sameTimes = fields[2] == std::to_string(f.modified) && fields[1] == std::to_string(f.changed);
    if (sameTimes && std::max(f.modified, f.changed) < stamped) continue;
    f.hash = HashOf(f.path);
    if (f.hash.empty() || fields[0] != f.hash) return false;
  }
  // A file removed since leaves a line over.
  return !std::getline(in, line);
}

std::string ContentCheckStamp::Line(const File& f) {
  return f.name + ' ' + std::to_string(f.size) + ' ' + std::to_string(f.modified) + ' ' + std::to_string(f.changed) +
         ' ' + f.hash + '\n';
}

void ContentCheckStamp::Record() const {
  if (header_.empty()) return;
  std::string stamp = header_;
  for (const File& f : files_) stamp += Line(f);
  // Written beside and renamed over, so a stamp is never read half written.
  const fs::path temporary = file_.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << stamp;
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temporary, ec);
      return;
    }
  }
  std::error_code ec;
  fs::rename(temporary, file_, ec);
  if (ec) fs::remove(temporary, ec);
}
