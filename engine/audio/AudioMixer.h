#pragma once
// Mixes the playing sounds into the output buffer the sound device asks for. A
// fixed set of voices, so neither playing a sound nor mixing allocates; the sound
// device's thread calls Mix while the game's thread starts and stops voices, so
// every call takes the mixer's lock. Without a device the game's thread calls
// Advance instead, so a sound still ends when it would have.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioMixer {
 public:
  static constexpr int kVoices = 32;
  // Names one play of a sound; 0 names none. A voice reused for another sound
  // gets a new id, so an old id reads as stopped.
  using VoiceId = uint32_t;

  explicit AudioMixer(int outputRate) : outputRate_(outputRate) {}
  int outputRate() const { return outputRate_; }

  // Starts the clip; when every voice is busy the one nearest its end gives way.
  VoiceId Play(std::shared_ptr<const AudioClip> clip, float gain, bool loop);
  void Stop(VoiceId id);
  void SetGain(VoiceId id, float gain);
  bool IsPlaying(VoiceId id) const;
  // How many voices are playing the clip named `clipName` now.
  int Playing(std::string_view clipName) const;

  // A paused mixer outputs silence and keeps every voice where it was.
  bool paused() const;
  void paused(bool value);
  // The master volume, 0 to 1.
  float volume() const;
  void volume(float value);

  // Writes `frames` mono samples (overwriting `out`), moving the voices on.
  void Mix(float* out, int frames);
  // Moves the voices on by `frames` without making sound.
  void Advance(int frames);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // kept after the end, let go by the next Play on the game's thread
    double position = 0;                    // in the clip's samples
    float gain = 1;
    bool loop = false;
    bool playing = false;
    uint32_t generation = 0;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  // Moves one voice on by `frames` output samples, adding it to `out` when given.
  void Run(Voice& v, float* out, int frames, float gain) const;

  const int outputRate_;
  mutable std::mutex mutex_;
  std::array<Voice, kVoices> voices_{};
  bool paused_ = false;
  float volume_ = 1;
};

}  // namespace engine
