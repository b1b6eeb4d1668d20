#pragma once
// The shared libraries a process mapped, read from the dynamic loader's own report:
// run it with the environment of LoaderReport::Environment() and read Libraries()
// after it ends. Counts what a run truly loads, dlopen included, where `ldd` sees
// only what the executable is linked with.

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace testing_support {

class LoaderReport {
 public:
  // The loader writes `<folder>/loader.<pid>`.
  explicit LoaderReport(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // To prefix a shell command with (or to add to a child's environment, split at the space).
  std::string Environment() const { return "LD_DEBUG=files LD_DEBUG_OUTPUT=" + (folder_ / kPrefix).string(); }

  // The file names of the libraries loaded by every process reported so far; the
  // reports are removed once read.
  std::set<std::string> Libraries() const {
    std::set<std::string> names;
    const std::regex loaded(R"(file=(\S+) \[0\];  (needed|dynamically loaded) by)");
    for (const auto& f : std::filesystem::directory_iterator(folder_)) {
      if (f.path().filename().string().rfind(kPrefix, 0) != 0) continue;
      {
        std::ifstream in(f.path());
        for (std::string line; std::getline(in, line);) {
          std::smatch m;
          if (std::regex_search(line, m, loaded)) names.insert(std::filesystem::path(m[1].str()).filename().string());
        }
      }
      std::filesystem::remove(f.path());
    }
    return names;
  }

 private:
  static constexpr const char* kPrefix = "loader";
  std::filesystem::path folder_;
};

}  // namespace testing_support
