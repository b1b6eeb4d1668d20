// The sound device over SDL's "disk" driver, which writes what a sound card would
// play to a file in real time: the mix reaches it in the format we ask for, and the
// listener's pause silences it. Needs no sound card.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/platform/sdl/AudioDevice.h"

namespace {

// Waits (at most a few seconds) until the device has written `bytes` in all.
void WaitForBytes(const std::filesystem::path& file, uintmax_t bytes) {
  for (int i = 0; i < 300; ++i) {
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) >= bytes && !ec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<float> Played(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

TEST(AudioDeviceTest, TheMixReachesTheDeviceAndPauseSilencesIt) {
  const auto file = std::filesystem::temp_directory_path() / ("titans-audio-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);  // milliseconds between buffers: no need to wait in real time

  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = engine::AudioModule::kOutputRate;
  clip->samples.assign(100000, 0.25f);
  engine::AudioModule audio;
  audio.mixer().Play(clip, 1.0f, true);
  {
    engine::AudioDevice device(audio);
    ASSERT_TRUE(device.open());
    EXPECT_TRUE(audio.deviceAttached());
    constexpr uintmax_t kBuffer = 512 * sizeof(float);
    WaitForBytes(file, 8 * kBuffer);
    audio.mixer().paused(true);
    WaitForBytes(file, std::filesystem::file_size(file) + 4 * kBuffer);
  }
  EXPECT_FALSE(audio.deviceAttached());
  const std::vector<float> played = Played(file);
  std::filesystem::remove(file);
  ASSERT_GT(played.size(), 1000u);
  size_t loud = 0;
  for (float s : played) loud += s == 0.25f ? 1 : 0;
  EXPECT_GT(loud, 500u) << "the clip's level, as mono floats at our rate";
  EXPECT_EQ(played.back(), 0.0f) << "silent once paused";
}

}  // namespace
