// The mixer on a plain buffer: no sound device is involved.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;

constexpr int kRate = 1000;  // a slow rate keeps the numbers readable

std::shared_ptr<const AudioClip> Clip(std::vector<float> samples, int rate = kRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "test";
  clip->sampleRate = rate;
  clip->samples = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> Constant(float value, int length) { return Clip(std::vector<float>(length, value)); }

std::vector<float> Mix(AudioMixer& mixer, int frames) {
  std::vector<float> out(frames, 99.0f);  // Mix must overwrite, not add to, what was there
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixerTest, SumsVoicesScaledByTheirGainAndTheMasterVolume) {
  struct Case {
    float gainA, gainB, volume, expected;
  } cases[] = {
      {1.0f, 1.0f, 1.0f, 0.375f},   // 0.25 + 0.125
      {0.5f, 1.0f, 1.0f, 0.25f},    // 0.125 + 0.125
      {1.0f, 1.0f, 0.5f, 0.1875f},  // master halves the sum
      {1.0f, 0.0f, 1.0f, 0.25f},
  };
  for (const Case& c : cases) {
    AudioMixer mixer(kRate);
    mixer.Play(Constant(0.25f, 100), c.gainA, false);
    mixer.Play(Constant(0.125f, 100), c.gainB, false);
    mixer.volume(c.volume);
    for (float s : Mix(mixer, 10)) EXPECT_FLOAT_EQ(s, c.expected) << c.gainA << " " << c.gainB << " " << c.volume;
  }
}

TEST(AudioMixerTest, PauseSilencesAndResumesWhereItStopped) {
  AudioMixer mixer(kRate);
  const auto id = mixer.Play(Clip({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}), 1.0f, false);
  EXPECT_FLOAT_EQ(Mix(mixer, 2)[1], 0.2f);
  mixer.paused(true);
  for (float s : Mix(mixer, 3)) EXPECT_EQ(s, 0.0f);
  mixer.Advance(3);  // a frame without a device does not move a paused voice either
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.paused(false);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.3f);
}

TEST(AudioMixerTest, AOneShotStopsAtItsEndAndALoopWraps) {
  AudioMixer mixer(kRate);
  const auto once = mixer.Play(Clip({0.5f, 0.5f, 0.5f}), 1.0f, false);
  const std::vector<float> out = Mix(mixer, 5);
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.0f, 0.0f}));
  EXPECT_FALSE(mixer.IsPlaying(once));

  const auto loop = mixer.Play(Clip({0.1f, 0.2f, 0.3f}), 1.0f, true);
  const std::vector<float> looped = Mix(mixer, 7);
  const std::vector<float> expected{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(looped[i], expected[i]) << i;
  EXPECT_TRUE(mixer.IsPlaying(loop));
}

TEST(AudioMixerTest, ADeviceFreeAdvanceEndsSoundsOnTime) {
  AudioMixer mixer(kRate);
  const auto id = mixer.Play(Constant(0.5f, 100), 1.0f, false);
  mixer.Advance(99);
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.Advance(1);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(AudioMixerTest, AClipAtAnotherRateIsResampled) {
  // Half the output's rate: each sample lasts two output frames, halfway points interpolated.
  AudioMixer mixer(kRate);
  const auto id = mixer.Play(Clip({0.0f, 0.4f, 0.8f}, kRate / 2), 1.0f, false);
  const std::vector<float> out = Mix(mixer, 6);
  const std::vector<float> expected{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.8f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(AudioMixerTest, LoudSumsClipInsteadOfWrapping) {
  AudioMixer mixer(kRate);
  for (int i = 0; i < 3; ++i) mixer.Play(Constant(0.6f, 10), 1.0f, false);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 1.0f);
}

TEST(AudioMixerTest, AFullMixerGivesWayAndOldIdsNameNothing) {
  AudioMixer mixer(kRate);
  std::vector<AudioMixer::VoiceId> ids;
  // The first voice is the one nearest its end, so it is the one given up.
  ids.push_back(mixer.Play(Constant(0.01f, 10), 1.0f, false));
  for (int i = 1; i < AudioMixer::kVoices; ++i) ids.push_back(mixer.Play(Constant(0.01f, 1000), 1.0f, false));
  const auto newcomer = mixer.Play(Constant(0.01f, 1000), 1.0f, false);
  EXPECT_NE(newcomer, 0u);
  EXPECT_FALSE(mixer.IsPlaying(ids[0]));
  EXPECT_TRUE(mixer.IsPlaying(ids[1]));
  mixer.Stop(ids[0]);  // the old play's id must not stop the newcomer on its voice
  EXPECT_TRUE(mixer.IsPlaying(newcomer));
  EXPECT_EQ(mixer.Play(nullptr, 1.0f, false), 0u);
}

}  // namespace
