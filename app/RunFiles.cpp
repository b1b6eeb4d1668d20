/*
 * Compares the script, record, trace and screenshot paths of a run pair by pair, and words a
 * message about the first two that lead to one file.
 */
#include "app/RunFiles.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status sa = fs::status(a, ec), sb = fs::status(b, ec);
  // Devices such as /dev/null lose nothing when two outputs share them.
  if (fs::exists(sa) && !fs::is_regular_file(sa)) return false;
  if (fs::exists(sb) && !fs::is_regular_file(sb)) return false;
  // The file system settles links and spellings here; a comparison that fails counts as no clash.
  if (fs::exists(sa) && fs::exists(sb)) return fs::equivalent(a, b, ec) && !ec;
  // One of them is still to be made: they clash when they lead to the same place.
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return false;
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  // With no directory x, x/../a.txt and a.txt both become a.txt in the current directory, so they
  // match.
  return !ec && pa == pb;
}

std::string SharedRunFile(const Options& options) {
  std::vector<std::pair<const char*, const std::string*>> files;
  auto add = [&files](const char* option, const std::string& path) {
    // Unset options are left out, so two empty paths are not compared.
    if (!path.empty()) files.emplace_back(option, &path);
  };
  add("--script", options.scriptPath);
  add("--record", options.recordPath);
  add("--trace", options.tracePath);
  add("--screenshot", options.screenshotPath);
  for (size_t i = 0; i < files.size(); ++i) {
    // Starting after i compares each pair once: six comparisons for four files.
    for (size_t j = i + 1; j < files.size(); ++j) {
      if (!SameFile(*files[i].second, *files[j].second)) continue;
      return std::string(files[i].first) + " and " + files[j].first + " name the same file (" + *files[j].second +
             "): writing one would destroy the other";
    }
  }
  return {};
}
