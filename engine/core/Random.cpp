/*
 * Draws numbers and points from one generator state per source. The static Random calls forward to
 * the current engine's source, so they share one sequence, and an extra draw anywhere shifts the
 * results after it.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

// The divisor is the generator's largest output, so 1 can occur.
float RandomSource::value() { return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0); }

float RandomSource::Range(float min, float max) { return min + (max - min) * value(); }

int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both its bounds, hence max - 1: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(gen_);
}

Vec3 RandomSource::insideUnitSphere() {
  for (;;) {
    const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Points of the cube outside the sphere are redrawn, which keeps the density even.
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vec3 RandomSource::onUnitSphere() {
  for (;;) {
    const Vec3 p = insideUnitSphere();
    // A vector near zero has no dependable direction to normalise.
    if (p.sqrMagnitude() > 1e-6f) return p.normalized();
  }
}

float Random::Range(float min, float max) { return Engine::Current().random().Range(min, max); }
int Random::Range(int min, int max) { return Engine::Current().random().Range(min, max); }
float Random::value() { return Engine::Current().random().value(); }
Vec3 Random::insideUnitSphere() { return Engine::Current().random().insideUnitSphere(); }
Vec3 Random::onUnitSphere() { return Engine::Current().random().onUnitSphere(); }
void Random::InitState(std::uint32_t seed) { Engine::Current().random().Seed(seed); }

}  // namespace engine
