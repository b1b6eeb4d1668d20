#pragma once
// The one random source of the game, seedable for repeatable runs.

#include <cstdint>
#include <random>

#include "engine/math/Vec3.h"

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 5489u) : gen_(seed) {}
  void Seed(std::uint32_t seed) { gen_.seed(seed); }
  // Uniform in [min, max], both ends included.
  float Range(float min, float max);
  // Uniform in [min, max), the top excluded; min when the range is empty.
  int Range(int min, int max);
  // Uniform in [0, 1].
  float value();
  Vec3 insideUnitSphere();
  Vec3 onUnitSphere();

 private:
  std::mt19937 gen_;
};

class Random {
 public:
  static float Range(float min, float max);
  static int Range(int min, int max);
  static float value();
  static Vec3 insideUnitSphere();
  static Vec3 onUnitSphere();
  static void InitState(std::uint32_t seed);
};

}  // namespace engine
