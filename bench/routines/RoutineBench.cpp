// What engine routines cost: starting, resuming and finishing them, and the steady
// frame with many timing utilities pending on the task host. Resuming must not
// allocate; starting allocates the coroutine frame and its bookkeeping.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "game/timers/Delayer.h"
#include "game/timers/Looper.h"
#include "game/timers/TaskHost.h"
#include "game/timers/WaitFor.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWaitsPerRoutine = 3;

class Host : public engine::Component {
 public:
  engine::Routine WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    ++finished;
  }
  int finished = 0;
};

// One cycle: start N routines, then run frames until each has waited its frames
// and finished. Reports time and allocations per routine.
void BM_RoutineStartResumeFinish(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine engine;
  Host& host = engine.CreateObject("Host").AddComponent<Host>();
  engine.Frame(kFrame);

  std::size_t allocations = 0;
  std::size_t routines = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    host.finished = 0;
    for (int i = 0; i < count; ++i) host.StartRoutine(host.WaitFrames(kWaitsPerRoutine));
    while (host.finished < count) engine.Frame(kFrame);
    allocations += scope.count();
    routines += static_cast<std::size_t>(count);
  }
  state.counters["allocs_per_routine"] = static_cast<double>(allocations) / static_cast<double>(routines);
  state.counters["time_per_routine"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineStartResumeFinish)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The cost of starting each timing utility (its routine's first step included).
void BM_StartTimingUtilities(benchmark::State& state) {
  engine::Engine engine;
  Zenko::Timers::TaskHost::Instance();
  engine.Frame(kFrame);
  std::size_t allocations = 0;
  std::size_t starts = 0;
  int sink = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    Zenko::Timers::Delayer(0, [&sink] { ++sink; });
    Zenko::Timers::Looper(0.0f, [&sink](float) { ++sink; });
    Zenko::Timers::WaitFor([] { return true; }, [&sink] { ++sink; });
    allocations += scope.count();
    starts += 3;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
}
BENCHMARK(BM_StartTimingUtilities)->Unit(benchmark::kNanosecond);

// A steady frame with N delays, N waits and N loops pending on the task host.
void BM_PendingTimersSteadyFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine engine;
  int sink = 0;
  bool never = false;
  for (int i = 0; i < count; ++i) {
    Zenko::Timers::Delayer(1.0e6f, [&sink] { ++sink; });
    Zenko::Timers::WaitFor([&never] { return never; }, [&sink] { ++sink; });
    Zenko::Timers::Looper(1.0e6f, [&sink](float p) { sink += p > 2.0f ? 1 : 0; });
  }
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);

  const double allocations = bench::AllocationsPerIteration(state, [&] { engine.Frame(kFrame); });
  benchmark::DoNotOptimize(sink);
  state.counters["allocs_per_frame"] = allocations;
  state.counters["pending"] = static_cast<double>(engine.routines().runningCount());
}
BENCHMARK(BM_PendingTimersSteadyFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
