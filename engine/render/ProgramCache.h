#pragma once
// Linked shader programs kept between runs: after a link from source the driver's
// binary of the program goes into a folder (the data folder's "shader-cache"), and
// the next start hands it back to the driver instead of compiling and linking
// again. A file is named by a hash of the program's sources and of the driver's
// vendor, renderer and version, and carries a hash of its binary: a file that is
// damaged, cut short or refused by the driver (a new driver, another GPU) is never
// used, and the program is linked from source and written anew.

#include <filesystem>
#include <string>

namespace engine {

class ProgramCache {
 public:
  // Needs the GL context current. An empty folder keeps nothing.
  explicit ProgramCache(std::filesystem::path folder);

  // The program of these sources as linked by an earlier run, or 0 when there is
  // none the driver takes.
  unsigned Load(const std::string& vertex, const std::string& fragment) const;
  // Keeps a program linked from these sources (with the binary retrievable hint
  // set before its link) for later runs. Best effort: a folder that cannot hold
  // it only means the next run links again.
  void Store(const std::string& vertex, const std::string& fragment, unsigned program) const;

  // The file that holds (or would hold) the program of these sources.
  std::filesystem::path FileFor(const std::string& vertex, const std::string& fragment) const;
  bool enabled() const { return !folder_.empty(); }

 private:
  std::filesystem::path folder_;
  std::string driver_;  // vendor, renderer and version: a binary is only good for its driver
};

}  // namespace engine
