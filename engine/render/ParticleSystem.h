#pragma once
// A particle effect: bursts and a steady emission rate, each particle living for a
// lifetime with a start velocity, falling under gravity, and growing and changing
// colour from its start to its end values. Simulated in the frame tick on game
// time, also headless, so gameplay that waits on isPlaying behaves the same
// everywhere; drawn as camera-facing soft quads.

#include <cstdint>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/render/Renderer.h"

namespace engine {

// The most particles one effect may hold alive, or emit in one burst: a phone
// draws a few hundred; the pool is reserved up front, so the bound keeps a typo
// from asking for gigabytes.
inline constexpr int kMaxParticles = 100000;

struct ParticleBurst {
  float time = 0;  // seconds into the effect
  int count = 10;
  static void Properties(PropertyDeclaration<ParticleBurst>& s) {
    s.Add("time", &ParticleBurst::time).AtLeast(0).Add("count", &ParticleBurst::count).Range(0, kMaxParticles);
  }
};

class ParticleSystem : public Renderer {
 public:
  static constexpr float kGravity = 9.81f;
  enum class Shape { Point, Sphere, Hemisphere, Cone };
  friend constexpr auto EnumNamesOf(Shape) {
    return engine::EnumNames<Shape>(
        {{"Point", Shape::Point}, {"Sphere", Shape::Sphere}, {"Hemisphere", Shape::Hemisphere}, {"Cone", Shape::Cone}});
  }
  enum class StopAction { None, Disable, Destroy };
  friend constexpr auto EnumNamesOf(StopAction) {
    return engine::EnumNames<StopAction>(
        {{"None", StopAction::None}, {"Disable", StopAction::Disable}, {"Destroy", StopAction::Destroy}});
  }

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
  };

  // Starts the effect from its beginning; does nothing while it plays.
  void Play();
  // Stops emitting; particles already out live their lives.
  void Stop();
  // Removes every particle at once.
  void Clear() { particles_.clear(); }
  // Emits `count` particles now.
  void Emit(int count);
  // From Play until stopped, or, without looping, until its time is up and its last particle is gone.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  float duration() const { return duration_; }
  void duration(float v) { duration_ = v; }
  bool loop() const { return loop_; }
  void loop(bool v) { loop_ = v; }
  float emissionRate() const { return emissionRate_; }
  void emissionRate(float v) { emissionRate_ = v; }
  float startLifetime() const { return startLifetime_; }
  void startLifetime(float v) { startLifetime_ = v; }
  float startSpeed() const { return startSpeed_; }
  void startSpeed(float v) { startSpeed_ = v; }
  const Color& startColor() const { return startColor_; }
  void startColor(const Color& c) { startColor_ = c; }
  const Color& endColor() const { return endColor_; }
  void endColor(const Color& c) { endColor_ = c; }
  float startSize() const { return startSize_; }
  void startSize(float v) { startSize_ = v; }
  float endSize() const { return endSize_; }
  void endSize(float v) { endSize_ = v; }
  float gravityModifier() const { return gravityModifier_; }
  void gravityModifier(float v) { gravityModifier_ = v; }

  // The colour and size of a particle at `age` of `lifetime`.
  Color ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Properties(PropertyDeclaration<ParticleSystem>& s);

 private:
  void Simulate(float dt);
  void SpawnOne();
  float Random01();

  // content
  float duration_ = 5.0f;
  bool loop_ = true;
  bool playOnAwake_ = true;
  float emissionRate_ = 10.0f;
  std::vector<ParticleBurst> bursts_;
  float startLifetime_ = 5.0f;
  float startSpeed_ = 5.0f;
  Vec3 startVelocity_;  // added to every particle, in the node's space
  float startSize_ = 1.0f;
  float endSize_ = 1.0f;
  Color startColor_ = Color::white();
  Color endColor_ = Color::white();
  float gravityModifier_ = 0.0f;
  int maxParticles_ = 1000;
  Shape shape_ = Shape::Cone;
  float shapeAngle_ = 25.0f;
  float shapeRadius_ = 1.0f;
  StopAction stopAction_ = StopAction::None;

  // state
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  size_t nextBurst_ = 0;
  std::uint32_t rng_ = 1;
};

}  // namespace engine
