/*
 * Stateless float helpers for clamping, interpolation, angles and smoothing. Clamp01 keeps Lerp
 * and InverseLerp within their ends, while SmoothDamp carries its motion between calls in the
 * caller's velocity.
 */
#pragma once
// Scalar helpers shared by the whole engine and the game.

#include <algorithm>
#include <cmath>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = 1e-6f;

  static float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
  static int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero; a may exceed b, so (10, 0, 2.5) gives 0.75.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target within the last step prevents overshooting.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
  }
  static bool Approximately(float a, float b) {
    // The tolerance is absolute up to magnitude 1, then relative: about 0.001 near 1000.
    return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
  }
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  // Angle difference in (-180, 180].
  static float DeltaAngle(float current, float target) {
    // fmod keeps the sign, leaving a value between -360 and 360 that one turn can fix: 350 to 10
    // gives -340, then 20.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
  }
  // floor rounds down, so negatives wrap upward: Repeat(-1, 360) is 359. length must not be zero.
  static float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
  // Critically damped spring towards target; velocity is carried by the caller.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                          float maxSpeed = 1e30f) {
    // Keeps omega finite when smoothTime is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x without calling exp; x = 1 gives about 0.368.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to the target is what enforces maxSpeed.
    change = Clamp(change, -maxChange, maxChange);
    const float adjustedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = adjustedTarget + (change + temp) * exp;
    // True once output has reached or crossed the target from the starting side.
    if ((target - current > 0.0f) == (output > target)) {
      output = target;
      velocity = (output - target) / std::max(deltaTime, 1e-6f);
    }
    return output;
  }
};

}  // namespace engine
