/*
 * Decodes WAV bytes into mono floats and turns the sound names found in content into shared clips.
 * A field read passes its name to LoadSound, which checks the name and the file before the library
 * is asked for the clip; FromWav runs inside that request. FromWav reports trouble through
 * `error`, and LoadSound passes it on to the read context.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/content/ContentLibrary.h"

namespace engine {
namespace {

// Little-endian whatever the host: 22 56 00 00 in hex gives 22050. The top byte is widened first,
// as shifting a byte of 128 or more by 24 would overflow an int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::span<const unsigned char> bytes, std::string name,
                                                    std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  // Chunks follow the header, each padded to an even length.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const unsigned char* chunk = bytes.data() + at;
    const size_t size = U32(chunk + 4);
    const size_t body = at + 8;
    // The loop condition keeps `body` within the file, so the subtraction cannot wrap.
    if (size > bytes.size() - body) {
      error = "a chunk runs past the end of the file";
      return nullptr;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The 16 bytes asked for here cover every field read below.
      if (size < 16 || U16(chunk + 8) != 1) {
        error = "only uncompressed PCM is played";
        return nullptr;
      }
      channels = U16(chunk + 10);
      rate = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    // A 5-byte body starting at 20 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  if (channels == 0) {
    error = "no format chunk";
    return nullptr;
  }
  if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 8000 || rate > 96000) {
    error = "unsupported format (" + std::to_string(channels) + " channels, " + std::to_string(bits) + " bits, " +
            std::to_string(rate) + " Hz): mono or stereo, 8 or 16 bits, 8 to 96 kHz";
    return nullptr;
  }
  // Checked after the walk, so the format and data chunks may come in either order.
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = rate;
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  // Rounds down: 10 bytes of 16-bit stereo, at 4 bytes a frame, make 2 frames and the last 2 bytes
  // are dropped.
  const size_t frames = dataSize / frameBytes;
  clip->samples.resize(frames);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      const unsigned char* s = data + f * frameBytes + static_cast<size_t>(c) * (bits / 8);
      // 16-bit samples are signed, 8-bit ones unsigned around 128. Averaging the channels
      // afterwards keeps the result within [-1, 1].
      sum += bits == 16 ? static_cast<int16_t>(U16(s)) / 32768.0f : (s[0] - 128) / 128.0f;
    }
    clip->samples[f] = sum / static_cast<float>(channels);
  }
  return clip;
}

std::shared_ptr<const AudioClip> LoadSound(ContentLibrary& library, const std::string& name, ReadContext& ctx) {
  if (!ContentLibrary::IsContentName(name)) ctx.Fail("sound '" + name + "': a sound is named, not given as a path");
  const std::string path = "sounds/" + name + ".wav";
  const std::string file = (library.root() / path).string();
  if (!library.Exists(path)) ctx.Fail("no sound '" + name + "' (looked for " + file + ")");
  std::string error;
  auto clip = library.Shared<AudioClip>(path, [&]() -> std::shared_ptr<const AudioClip> {
    std::ifstream in(file, std::ios::binary);
    // A file that fails to open gives no bytes, which FromWav refuses.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return AudioClip::FromWav(bytes, name, error);
  });
  // FromWav sets `error` whenever it returns null, so an empty one means the decoder did not run
  // this time.
  if (!clip) ctx.Fail("cannot read sound '" + file + "': " + (error.empty() ? "refused before" : error));
  return clip;
}

void FieldReader<AudioClipRef>::Read(AudioClipRef& out, const Json& j, ReadContext& ctx) {
  out = AudioClipRef{};
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
  if (!j.is_string()) ctx.Fail(std::string("expected the name of a sound under content/sounds, found ") + JsonTypeName(j));
  // The library is dereferenced next, so this relies on Fail not returning.
  if (!ctx.library) ctx.Fail("sounds cannot be loaded here");
  out.clip = LoadSound(*ctx.library, j.get<std::string>(), ctx);
}

}  // namespace engine
