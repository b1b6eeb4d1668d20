// WAV files: what we play, and what we refuse with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;
using Bytes = std::vector<unsigned char>;

// Assembles WAV files byte by byte in memory and checks what AudioClip::FromWav makes of them:
// mono float samples, or null and a reason. The small writers append to one vector, low byte first
// for numbers, so the order of calls in Wav is the order of fields in the file. Tests change one
// field of Format at a time to get a variant.
void U32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void U16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
// Reads exactly four characters, which is why "fmt " carries a space.
void Tag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

struct Format {
  uint16_t code = 1, channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
};

// A WAV with an odd-sized chunk before the format (chunks are padded to even sizes).
Bytes Wav(const Format& f, const Bytes& data, bool withData = true) {
  Bytes b;
  Tag(b, "RIFF");
  // The overall size stays 0, so the decoding tests also need a reader that does not depend on it.
  U32(b, 0);
  Tag(b, "WAVE");
  Tag(b, "LIST");
  // The size leaves out the padding: it says 3, but four bytes follow. A reader that skipped only
  // three would miss the format chunk.
  U32(b, 3);
  for (unsigned char c : {'a', 'b', 'c', '\0'}) b.push_back(c);
  Tag(b, "fmt ");
  U32(b, 16);
  U16(b, f.code);
  U16(b, f.channels);
  U32(b, f.rate);
  U32(b, f.rate * f.channels * f.bits / 8);
  U16(b, static_cast<uint16_t>(f.channels * f.bits / 8));
  U16(b, f.bits);
  if (withData) {
    Tag(b, "data");
    U32(b, static_cast<uint32_t>(data.size()));
    for (unsigned char c : data) b.push_back(c);
  }
  return b;
}

Bytes Samples16(std::initializer_list<int16_t> values) {
  Bytes b;
  for (int16_t v : values) U16(b, static_cast<uint16_t>(v));
  return b;
}

TEST(AudioClipTest, DecodesPcmToMonoFloats) {
  std::string error;
  auto mono = AudioClip::FromWav(Wav({}, Samples16({16384, -32768})), "mono", error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->sampleRate, 22050);
  // Samples are divided by 32768, so 16384 becomes 0.5.
  EXPECT_EQ(mono->samples, (std::vector<float>{0.5f, -1.0f}));

  Format stereo;
  stereo.channels = 2;
  auto mixed = AudioClip::FromWav(Wav(stereo, Samples16({16384, 0, 8192, 8192})), "stereo", error);
  ASSERT_TRUE(mixed) << error;
  // Each pair is averaged: (0.5 + 0) / 2 and (0.25 + 0.25) / 2.
  EXPECT_EQ(mixed->samples, (std::vector<float>{0.25f, 0.25f}));

  Format eight;
  eight.bits = 8;
  auto bytes = AudioClip::FromWav(Wav(eight, {128, 192, 0}), "8-bit", error);
  ASSERT_TRUE(bytes) << error;
  // 8-bit samples are unsigned around 128: (192 - 128) / 128 = 0.5.
  EXPECT_EQ(bytes->samples, (std::vector<float>{0.0f, 0.5f, -1.0f}));
  EXPECT_FLOAT_EQ(bytes->seconds(), 3.0f / 22050.0f);
}

TEST(AudioClipTest, RefusesWhatItCannotPlayAndSaysWhy) {
  Format compressed;
  compressed.code = 3;
  Format deep;
  deep.bits = 24;
  Format surround;
  surround.channels = 6;
  Bytes truncated = Wav({}, Samples16({1, 2, 3}));
  // The data chunk still promises 6 bytes, but 4 are left.
  truncated.resize(truncated.size() - 2);
  const struct {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a RIFF WAVE"},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF WAVE"},
      {"float samples", Wav(compressed, Samples16({1})), "uncompressed PCM"},
      {"24-bit", Wav(deep, Bytes(6, 0)), "24 bits"},
      {"six channels", Wav(surround, Bytes(12, 0)), "6 channels"},
      {"no data", Wav({}, {}, false), "no data chunk"},
      {"cut short", truncated, "past the end"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(AudioClip::FromWav(c.bytes, c.name, error), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
