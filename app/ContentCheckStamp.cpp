#include "app/ContentCheckStamp.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kStampName = "content-checked";
constexpr const char* kStampVersion = "titans content check 1";

// The build that ran the check: its checks may differ from another build's.
std::string ExecutableIdentity() {
  struct stat s {};
  if (::stat("/proc/self/exe", &s) != 0) return {};
  std::ostringstream out;
  out << "executable " << s.st_dev << ':' << s.st_ino << ' ' << s.st_size << ' ' << s.st_mtim.tv_sec << '.'
      << s.st_mtim.tv_nsec;
  return out.str();
}

// One line per content file, in a fixed order: its path, size and a hash of its bytes.
std::string ContentLines(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) return {};
  std::sort(files.begin(), files.end());
  std::ostringstream out;
  std::string bytes;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary | std::ios::ate);
    if (!in) return {};
    bytes.resize(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
    out << fs::relative(f, root).generic_string() << ' ' << bytes.size() << ' ' << std::hex
        << std::hash<std::string_view>{}(bytes) << std::dec << '\n';
  }
  return out.str();
}

}  // namespace

ContentCheckStamp::ContentCheckStamp(const fs::path& contentRoot, const fs::path& dataFolder)
    : file_(dataFolder / kStampName) {
  const std::string executable = ExecutableIdentity();
  const std::string content = ContentLines(contentRoot);
  // Without either there is nothing to compare: every run checks.
  if (executable.empty() || content.empty()) return;
  std::error_code ec;
  fingerprint_ = std::string(kStampVersion) + '\n' + executable + '\n' + "content " +
                 fs::weakly_canonical(contentRoot, ec).string() + '\n' + content;
}

bool ContentCheckStamp::Passed() const {
  if (fingerprint_.empty()) return false;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return false;
  std::string stamp(fingerprint_.size() + 1, '\0');
  in.read(stamp.data(), static_cast<std::streamsize>(stamp.size()));
  stamp.resize(static_cast<size_t>(in.gcount()));
  return stamp == fingerprint_;
}

void ContentCheckStamp::Record() const {
  if (fingerprint_.empty()) return;
  // Written beside and renamed over, so a stamp is never read half written.
  const fs::path temporary = file_.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << fingerprint_;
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
