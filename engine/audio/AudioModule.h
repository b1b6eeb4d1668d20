#pragma once
// The game's sound: one mixer, the listener's pause and volume, and where the
// listener is. The sound device (engine/platform/sdl) pulls the mix from here;
// with no device (headless runs, tests, a machine without sound) everything
// plays silently: the frame moves the voices on by its real length, so sounds
// still start, end and loop on time.

#include <optional>

#include "engine/audio/AudioMixer.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {

class AudioListener;
class Engine;

class AudioModule : public EngineModule {
 public:
  // Our sounds are made at 22 kHz, and a phone's speaker gains nothing from more.
  static constexpr int kOutputRate = 22050;

  AudioModule() : mixer_(kOutputRate) {}

  AudioMixer& mixer() { return mixer_; }

  // Every sound stops where it is while paused (an ad on screen, the app in the background).
  bool pause() const { return mixer_.paused(); }
  void pause(bool value) { mixer_.paused(value); }
  float volume() const { return mixer_.volume(); }
  void volume(float value) { mixer_.volume(value); }

  // Set by the sound device while it plays the mix.
  void deviceAttached(bool value) { deviceAttached_ = value; }
  bool deviceAttached() const { return deviceAttached_; }

  // The enabled listener's position; none when no listener is enabled.
  void listener(AudioListener* value);
  AudioListener* listener() const { return listener_.get(); }
  std::optional<Vec3> listenerPosition() const;

  // The running engine's audio, or null when none was wired.
  static AudioModule* Of(const Engine& engine);

  void Render() override;

 private:
  AudioMixer mixer_;
  bool deviceAttached_ = false;
  double pendingFrames_ = 0;
  Ref<AudioListener> listener_;
};

}  // namespace engine
