// The WAV reader over any bytes: it either refuses them with a reason or hands
// back a clip whose samples are finite and within [-1, 1] at a rate the mixer
// takes; such a clip then plays, once and looping, through the mixer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto clip = engine::AudioClip::FromWav(std::span<const unsigned char>(data, size), "fuzzed", error);
  if (!clip) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (clip->sampleRate < 8000 || clip->sampleRate > 96000) std::abort();
  for (float s : clip->samples) {
    if (!std::isfinite(s) || s < -1.0f || s > 1.0f) std::abort();
  }
  engine::AudioMixer mixer(22050);
  mixer.Play(clip, 1.0f, false);
  mixer.Play(clip, 0.5f, true);
  float out[256];
  for (int i = 0; i < 4; ++i) {
    mixer.Mix(out, 256);
    for (float s : out) {
      if (!std::isfinite(s) || s < -1.0f || s > 1.0f) std::abort();
    }
  }
  return 0;
}
