/*
 * Plays a fixed set of voices by resampling each clip to the output rate and summing them. Play
 * fills a voice and returns an id, which the later calls resolve through Find. Mix and Advance
 * both move the voices with Run, one with sound and one without. Find and Run take no lock
 * themselves, so their callers must hold `mutex_`.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// An id keeps the voice's index plus one in its low 8 bits and the generation in the 24 above.
constexpr uint32_t kIndexBits = 8;  // 32 voices fit
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

}  // namespace

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  if (id == 0) return nullptr;
  // Low bits of 0 wrap to a huge index, which the range check refuses.
  const uint32_t index = (id & kIndexMask) - 1;
  if (index >= voices_.size()) return nullptr;
  Voice& v = voices_[index];
  return v.generation == (id >> kIndexBits) ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const { return const_cast<AudioMixer*>(this)->Find(id); }

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
  if (!clip || clip->samples.empty()) return 0;
  std::lock_guard lock(mutex_);
  size_t chosen = 0;
  double leastLeft = INFINITY;
  for (size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (!v.playing) {
      chosen = i;
      break;
    }
    // Infinity less one is still infinity, so a looping voice never beats `leastLeft`: any
    // one-shot gives way first, and if all voices loop, voice 0 is taken.
    const double left = v.loop ? INFINITY - 1 : static_cast<double>(v.clip->samples.size()) - v.position;
    if (left < leastLeft) {
      leastLeft = left;
      chosen = i;
    }
  }
  Voice& v = voices_[chosen];
  v.clip = std::move(clip);
  v.position = 0;
  v.gain = gain;
  v.loop = loop;
  v.playing = true;
  // The generation stays within its 24 bits and skips 0, the value of a voice not yet used.
  v.generation = (v.generation + 1) & ((1u << (32 - kIndexBits)) - 1);
  if (v.generation == 0) v.generation = 1;
  // Voice 4 in generation 3 gives (3 << 8) | 5 = 773.
  return (v.generation << kIndexBits) | static_cast<uint32_t>(chosen + 1);
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->playing = false;
}

void AudioMixer::SetGain(VoiceId id, float gain) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->gain = gain;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->playing;
}

int AudioMixer::Playing(std::string_view clipName) const {
  std::lock_guard lock(mutex_);
  // `playing` is tested first because an unused voice has no clip.
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [&](const Voice& v) { return v.playing && v.clip->name == clipName; }));
}

bool AudioMixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void AudioMixer::paused(bool value) {
  std::lock_guard lock(mutex_);
  paused_ = value;
}

float AudioMixer::volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

void AudioMixer::volume(float value) {
  std::lock_guard lock(mutex_);
  volume_ = std::clamp(value, 0.0f, 1.0f);
}

void AudioMixer::Run(Voice& v, float* out, int frames, float gain) const {
  const std::vector<float>& s = v.clip->samples;
  const double length = static_cast<double>(s.size());
  // Clip samples per output sample: a 44100 Hz clip at an output rate of 22050 moves on by 2 each
  // time.
  const double step = static_cast<double>(v.clip->sampleRate) / outputRate_;
  for (int i = 0; i < frames; ++i) {
    if (v.position >= length) {
      if (!v.loop) {
        v.playing = false;
        return;
      }
      // Keeps the overshoot so a loop stays in time: 101 in a clip of 100 samples goes on from 1.
      v.position = std::fmod(v.position, length);
    }
    if (out) {
      // Linear between neighbours; a looping sound's last sample leads into its first.
      const size_t at = static_cast<size_t>(v.position);
      const float t = static_cast<float>(v.position - static_cast<double>(at));
      const size_t next = at + 1 < s.size() ? at + 1 : (v.loop ? 0 : at);
      out[i] += gain * (s[at] + t * (s[next] - s[at]));
    }
    v.position += step;
  }
  // A sound that has just played its last sample is over now, not at the next call.
  if (!v.loop && v.position >= length) v.playing = false;
}

void AudioMixer::Mix(float* out, int frames) {
  // Cleared before the pause check, so a paused mixer still hands back silence rather than old
  // buffer contents.
  std::fill(out, out + frames, 0.0f);
  std::lock_guard lock(mutex_);
  if (paused_) return;
  for (Voice& v : voices_) {
    if (v.playing) Run(v, out, frames, v.gain * volume_);
  }
  // Many loud sounds at once clip rather than wrap.
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Advance(int frames) {
  std::lock_guard lock(mutex_);
  if (paused_) return;
  for (Voice& v : voices_) {
    if (v.playing) Run(v, nullptr, frames, 0);
  }
}

}  // namespace engine
