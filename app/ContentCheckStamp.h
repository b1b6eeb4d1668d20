#pragma once
// Checking the content whole (every scene and template built once and thrown
// away) is most of a start-up. A run whose content and executable are exactly
// those of an earlier run that passed the check skips it: the data folder keeps a
// stamp of what passed. The stamp names every content file with a hash of its
// bytes, so any edit, added or removed file, or new build of the game checks again.

#include <filesystem>
#include <string>

class ContentCheckStamp {
 public:
  // The stamp file in `dataFolder` for the content under `contentRoot`.
  ContentCheckStamp(const std::filesystem::path& contentRoot, const std::filesystem::path& dataFolder);

  // True when the stamp says this very content passed with this very executable.
  bool Passed() const;
  // Records that it passed. Best effort: a data folder that cannot hold the stamp
  // only means the next run checks again.
  void Record() const;

 private:
  std::filesystem::path file_;
  std::string fingerprint_;
};
