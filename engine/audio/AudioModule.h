#pragma once
// The game's sound: one mixer and where the game is heard from. The sound device
// (engine/platform/sdl) pulls the mix from here. Each frame the mixer takes the
// engine's AudioListener's pause and volume, so whoever pauses the listener (an
// ad on screen) silences everything. With no device (headless runs, tests, a
// machine without sound) everything plays silently: the frame moves the voices on
// by its real length, so sounds still start, end and loop on time. While the app
// is in the background or its window has lost focus nothing is heard either, and
// every sound waits where it was.

#include <optional>

#include "engine/audio/AudioMixer.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {

class AudioListenerPoint;
class Engine;

class AudioModule : public EngineModule {
 public:
  // Our sounds are made at 22 kHz, and a phone's speaker gains nothing from more.
  static constexpr int kOutputRate = 22050;

  AudioModule() : mixer_(kOutputRate) {}

  AudioMixer& mixer() { return mixer_; }

  // Set by the sound device while it plays the mix.
  void deviceAttached(bool value) { deviceAttached_ = value; }
  bool deviceAttached() const { return deviceAttached_; }

  // The enabled listener point and its position; none when no point is enabled.
  void listenerPoint(AudioListenerPoint* value);
  AudioListenerPoint* listenerPoint() const { return listenerPoint_.get(); }
  std::optional<Vec3> listenerPosition() const;

  // The engine's sound, or null when none was wired.
  static AudioModule* Of(const Engine& engine);

  void Render() override;
  void ApplicationPause(bool paused) override;

 private:
  AudioMixer mixer_;
  bool deviceAttached_ = false;
  // Held apart, so an ad that ends while the app is away does not bring the sound back.
  bool listenerPaused_ = false;
  bool applicationPaused_ = false;
  double pendingFrames_ = 0;
  Ref<AudioListenerPoint> listenerPoint_;
};

}  // namespace engine
