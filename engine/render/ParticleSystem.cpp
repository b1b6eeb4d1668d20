/*
 * Runs one particle effect on the CPU. Each Update passes the frame's time step to Simulate, which
 * first ages and moves the living particles, then emits new ones, and last deals with the end of
 * the effect. Play resets the clock, the emission debt and the burst cursor that Simulate
 * advances. Particles live in world space once spawned, so moving the node does not drag them
 * along.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"

namespace engine {

void ParticleSystem::Properties(PropertyDeclaration<ParticleSystem>& s) {
  RendererProperties(s);
  s.Add("duration", &ParticleSystem::duration_)
      .Add("loop", &ParticleSystem::loop_)
      .Add("playOnAwake", &ParticleSystem::playOnAwake_)
      .Add("emissionRate", &ParticleSystem::emissionRate_)
      .AtLeast(0)
      .Add("bursts", &ParticleSystem::bursts_)
      .Add("startLifetime", &ParticleSystem::startLifetime_)
      .AtLeast(0)
      .Add("startSpeed", &ParticleSystem::startSpeed_)
      .Add("startVelocity", &ParticleSystem::startVelocity_)
      .Add("startSize", &ParticleSystem::startSize_)
      .Add("endSize", &ParticleSystem::endSize_)
      .Add("startColor", &ParticleSystem::startColor_)
      .Add("endColor", &ParticleSystem::endColor_)
      .Add("gravityModifier", &ParticleSystem::gravityModifier_)
      .Add("maxParticles", &ParticleSystem::maxParticles_)
      .Range(0, kMaxParticles)
      .Add("shape", &ParticleSystem::shape_)
      .Add("shapeAngle", &ParticleSystem::shapeAngle_)
      .Add("shapeRadius", &ParticleSystem::shapeRadius_)
      .Add("stopAction", &ParticleSystem::stopAction_);
}

void ParticleSystem::Awake() {
  // Effects draw their own random numbers, so adding or changing an effect never
  // shifts the game's random sequence; seeded in the order they wake, so runs repeat.
  RenderModule* render = sceneObject().engine().GetModule<RenderModule>();
  rng_ = render ? render->NextParticleSeed() : RenderModule::kFirstParticleSeed;
  maxParticles_ = std::max(0, maxParticles_);
  // The whole budget up front: a steady effect never allocates.
  particles_.reserve(static_cast<size_t>(maxParticles_));
  // nextBurst_ only moves forward and stops at the first burst that is not due, so the bursts must
  // be in time order.
  std::stable_sort(bursts_.begin(), bursts_.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::OnEnable() {
  liveComponents().Add(this);
  if (playOnAwake_) Play();
}

void ParticleSystem::OnDisable() {
  liveComponents().Remove(this);
  playing_ = emitting_ = false;
  particles_.clear();
}

void ParticleSystem::Play() {
  // After Stop a new Play starts over at once, and particles still in the air stay.
  if (playing_) return;
  playing_ = emitting_ = true;
  time_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

float ParticleSystem::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
  // What does not fit under maxParticles_ is dropped, not put off to a later frame.
  for (int i = 0; i < count && particles_.size() < static_cast<size_t>(maxParticles_); ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  Vec3 dir{0, 1, 0};
  Vec3 at;
  // Draws points in a cube until one falls inside the unit ball, which makes all directions
  // equally likely; points too near the centre are redrawn, as their length is a poor divisor.
  auto unitSphere = [this] {
    for (;;) {
      const Vec3 v{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
      const float m = v.sqrMagnitude();
      if (m > 1e-4f && m <= 1) return v / std::sqrt(m);
    }
  };
  switch (shape_) {
    case Shape::Point:
      break;
    case Shape::Sphere:
    case Shape::Hemisphere:
      dir = unitSphere();
      if (shape_ == Shape::Hemisphere) dir.y = std::fabs(dir.y);
      // The cube root fills the ball evenly: 0.125 becomes half the radius, which encloses an
      // eighth of the volume.
      at = dir * (shapeRadius_ * std::cbrt(Random01()));
      break;
    case Shape::Cone: {
      // Within `shapeAngle` of the node's up axis, from a disc of `shapeRadius`.
      const float a = Random01() * 2 * Mathf::PI;
      // The square root fills the disc evenly. The same r sets the tilt, so particles leave the
      // centre straight up and lean out by the full shapeAngle at the rim.
      const float r = std::sqrt(Random01());
      const float tilt = shapeAngle_ * Mathf::Deg2Rad * r;
      dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
      at = Vec3{std::cos(a), 0, std::sin(a)} * (shapeRadius_ * r);
      break;
    }
  }
  const Node& n = node();
  const Quat q = n.rotation();
  particles_.push_back({n.TransformPoint(at), q * (dir * startSpeed_ + startVelocity_), 0.0f, startLifetime_});
}

void ParticleSystem::Simulate(float dt) {
  const bool hadParticles = !particles_.empty();
  const float fall = kGravity * gravityModifier_ * dt;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still aged in this
      // step. The order of particles is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= fall;
    p.position += p.velocity * dt;
    ++i;
  }

  if (playing_ && emitting_) {
    time_ += dt;
    auto fireBursts = [this](float upTo) {
      while (nextBurst_ < bursts_.size() && bursts_[nextBurst_].time <= upTo) Emit(bursts_[nextBurst_++].count);
    };
    // Carries fractions of a particle between frames: at 10 a second and steps of 0.016 s the
    // seventh step reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += emissionRate_ * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    if (time_ >= duration_) {
      // Bursts left in this round go off before the clock wraps; the call further down then fires
      // those due early in the next round.
      fireBursts(duration_);
      if (loop_ && duration_ > 0) {
        time_ = std::fmod(time_, duration_);
        nextBurst_ = 0;
      } else {
        emitting_ = false;
      }
    }
    if (emitting_) fireBursts(time_);
    Emit(n);
  }

  // A finished effect that has nothing left on screen stops and does its stop action.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  // An effect that never ran has no time and no particles, so it takes no stop action. Resetting
  // time_ keeps the action from repeating on the next step.
  if (!playing_ && particles_.empty() && (hadParticles || time_ > 0) && stopAction_ != StopAction::None) {
    time_ = 0;
    if (stopAction_ == StopAction::Destroy) {
      // Back to its pool when it was spawned from one (an effect shown again and again).
      engine::Despawn(sceneObject());
    } else {
      sceneObject().SetActive(false);
    }
  }
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  // A lifetime of zero counts as fully aged, which avoids dividing by it.
  return Color::Lerp(startColor_, endColor_, p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
}

float ParticleSystem::SizeAt(const Particle& p) const {
  return Mathf::Lerp(startSize_, endSize_, p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
}

}  // namespace engine
