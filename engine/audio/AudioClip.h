#pragma once
// A sound as content: a WAV file under content/sounds/ (mono or stereo, 8 or 16-bit
// PCM), decoded once to mono floats and shared by every source that plays it. In
// content a clip is its name under content/sounds ("hook_throw" for
// sounds/hook_throw.wav); a missing or unreadable file is a content error naming it.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/content/FieldReader.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 0;
  std::vector<float> samples;  // mono, in [-1, 1]

  float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }

  // Decodes a RIFF WAV file's bytes; null with `error` set when they are not one we play.
  static std::shared_ptr<const AudioClip> FromWav(std::span<const unsigned char> bytes, std::string name,
                                                  std::string& error);
};

// A field naming a clip; empty (no sound) when absent or "".
struct AudioClipRef {
  std::shared_ptr<const AudioClip> clip;
  explicit operator bool() const { return clip != nullptr; }
};

class ContentLibrary;
// The sound named `name` (content/sounds/NAME.wav), read once per library and
// shared; a bad name or file fails `ctx` naming it.
std::shared_ptr<const AudioClip> LoadSound(ContentLibrary& library, const std::string& name, ReadContext& ctx);

template <>
struct FieldReader<AudioClipRef> {
  static void Read(AudioClipRef& out, const Json& j, ReadContext& ctx);
};

}  // namespace engine
