#pragma once
// Checking the content whole (every scene and template built once and thrown
// away) is most of a start-up. A run whose content and executable are exactly
// those of an earlier run that passed the check skips it: the data folder keeps a
// stamp of what passed. The stamp names every content file with its size, its
// modification and change times and a hash of its bytes, so any edit, added or
// removed file, or new build of the game checks again.
//
// Reading every file to hash it was most of the stamp's own cost (about 2.5 ms of 3
// for 4 MB of content), so a file is read only when its times say it may have
// changed: when they differ from the stamp's, or when they are not older than the
// stamp itself (an edit in the same tick of the file system's clock as the stamp
// leaves the times alone). A file whose bytes still hash as stamped has not changed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ContentCheckStamp {
 public:
  // The stamp file in `dataFolder` for the content under `contentRoot`.
  ContentCheckStamp(const std::filesystem::path& contentRoot, const std::filesystem::path& dataFolder);

  // True when the stamp says this very content passed with this very executable.
  bool Passed() const { return passed_; }
  // Records that it passed. Best effort: a data folder that cannot hold the stamp
  // only means the next run checks again.
  void Record() const;

 private:
  struct File {
    std::filesystem::path path;
    std::string name;  // from the content root, with forward slashes
    std::uintmax_t size = 0;
    long long modified = 0, changed = 0;  // nanoseconds
    std::string hash;                     // empty until the bytes were read
  };
  bool MatchesStamp();
  static std::string Line(const File& f);

  std::filesystem::path file_;
  std::string header_;  // empty: nothing to compare, every run checks
  std::vector<File> files_;
  bool passed_ = false;
};
