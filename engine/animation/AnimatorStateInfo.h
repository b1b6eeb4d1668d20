#pragma once
// What a layer of an Animator is playing: the state's name, how far into it, and
// how long it is.

#include <string_view>

namespace engine {

struct AnimatorStateInfo {
  // Points into the controller's state table; empty when nothing plays.
  std::string_view name;
  // Time in the state divided by its length; 1 is one pass, 2.5 half of the third.
  float normalizedTime = 0;
  float length = 0;
  bool loop = false;
  float speed = 1;

  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace engine
