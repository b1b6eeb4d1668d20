// One audio callback's work: mixing N playing sounds into the device's 512-sample
// buffer (23 ms of sound at 22 kHz), and its heap allocations (none: the voices
// are a fixed set and the buffer is the device's). Half the sounds loop, half are
// one-shots restarted as they end, as in a busy fight.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"

namespace {

constexpr int kCallbackFrames = 512;

std::shared_ptr<const engine::AudioClip> Tone(float seconds, float hz, int rate) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = rate;
  clip->samples.resize(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = 0.1f * std::sin(6.2831853f * hz * i / rate);
  return clip;
}

void BM_MixOneCallback(benchmark::State& state) {
  const int sources = static_cast<int>(state.range(0));
  engine::AudioMixer mixer(engine::AudioModule::kOutputRate);
  // A clip at another rate than the output, so every voice resamples.
  const auto loop = Tone(2.0f, 220, 44100);
  const auto shot = Tone(0.3f, 880, engine::AudioModule::kOutputRate);
  std::vector<engine::AudioMixer::VoiceId> shots;
  for (int i = 0; i < sources; ++i) {
    if (i % 2 == 0) {
      mixer.Play(loop, 0.5f, true);
    } else {
      shots.push_back(mixer.Play(shot, 0.5f, false));
    }
  }
  std::vector<float> out(kCallbackFrames);
  const double allocations = bench::AllocationsPerIteration(state, [&] {
    mixer.Mix(out.data(), kCallbackFrames);
    for (auto& id : shots) {
      // Restarting a sound hands the mixer a shared clip: a count goes up, nothing is allocated.
      if (!mixer.IsPlaying(id)) id = mixer.Play(shot, 0.5f, false);
    }
    benchmark::DoNotOptimize(out.data());
  });
  state.counters["allocs/callback"] = allocations;
  state.counters["sources"] = sources;
  state.SetItemsProcessed(state.iterations() * kCallbackFrames);
}
BENCHMARK(BM_MixOneCallback)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
