#pragma once
// Bad content: the message names the file, the object's path, the component and
// the field, so whoever edits the content knows exactly what to mend.

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a value is being read from.
struct ContentLocation {
  std::string file;
  std::string objectPath;
  std::string component;
  std::string field;

  std::string Describe() const;
  [[noreturn]] void Fail(const std::string& what) const;
};

}  // namespace engine
