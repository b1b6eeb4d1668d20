#pragma once
// Which sides of a CharacterController touched something during its last Move.

#include <cstdint>

namespace engine {

enum class CollisionFlags : std::uint32_t {
  None = 0,
  Sides = 1u << 0,
  Above = 1u << 1,
  Below = 1u << 2,
};
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
inline bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

}  // namespace engine
