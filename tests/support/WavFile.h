#pragma once
// A WAV file's bytes made in code, for content folders that tests fill.

#include <cstdint>
#include <string>

namespace testing_support {

// 16-bit mono PCM of `seconds` at one constant `level`.
inline std::string ConstantWav(float seconds, int16_t level, uint32_t rate = 22050) {
  const uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<char>(v));
    b.push_back(static_cast<char>(v >> 8));
  };
  b += "RIFF";
  u32(36 + frames * 2);
  b += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(level));
  return b;
}

}  // namespace testing_support
