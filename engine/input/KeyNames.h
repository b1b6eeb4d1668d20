#pragma once
// The names keys go by in game code and input scripts ("p", "space", "left",
// "left shift", "f1", ...). Every key has a fixed index into this table.

#include <string_view>

namespace engine {

class KeyNames {
 public:
  static constexpr int kNone = -1;
  // Index of a known key name in either case ("p" or "P"), kNone for anything else.
  static int Find(std::string_view name);
  static std::string_view Name(int index);
  static int count();
};

}  // namespace engine
