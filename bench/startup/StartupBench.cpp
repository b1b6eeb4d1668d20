// The real executable's start-up: from being started to its first frame (a run of
// one frame, timed to its exit, so its tear-down counts too), headless and in a
// window, with the shared libraries it maps; the same for an empty window (the GL
// driver's own share, at each number of samples per pixel); and a windowed run's
// peak memory in each level. Windowed runs need a display: Xvfb when there is none
// of our own. Start times are the median of the runs (median_ms); a loaded machine
// spreads them far above it.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/render/VirtualDisplay.h"
#include "tests/support/LoaderReport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Where a process's resident memory is, by kind of mapping, in megabytes.
struct MemoryShares {
  double driver = 0;     // the GL driver's code (on Mesa's llvmpipe: LLVM and the software rasteriser)
  double heap = 0;       // malloc's main heap: the game's data and the driver's buffers
  double anonymous = 0;  // other mappings of no file: thread heaps, frame buffers, stacks
  double files = 0;      // the executable and every other library
  double total() const { return driver + heap + anonymous + files; }
};

MemoryShares ReadShares(pid_t pid) {
  MemoryShares m;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  double* into = &m.anonymous;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (first == "Rss:") {
      *into += std::stod(second) / 1024.0;
    } else if (first.find('-') != std::string::npos && second.size() == 4) {  // a mapping's first line
      std::string offset, device, inode, path;
      words >> offset >> device >> inode >> path;
      const bool driver = path.find("/dri/") != std::string::npos || path.find("libLLVM") != std::string::npos ||
                          path.find("libgallium") != std::string::npos;
      into = driver ? &m.driver : path == "[heap]" ? &m.heap : path.empty() || path[0] == '[' ? &m.anonymous : &m.files;
    }
  }
  return m;
}

struct Outcome {
  int status = -1;
  double seconds = 0;
  double peakMegabytes = 0;
  MemoryShares atPeak;  // when asked for: the shares of the largest sample, taken every 20 ms
};

// Runs the program and arguments of `args`, its output thrown away.
Outcome Spawn(std::vector<std::string> args, const std::vector<std::string>& env, bool sampleMemory) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment(env);
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  Outcome out;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    rusage usage{};
    while (sampleMemory && ::wait4(pid, &status, WNOHANG, &usage) == 0) {
      const MemoryShares now = ReadShares(pid);
      if (now.total() > out.atPeak.total()) out.atPeak = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!sampleMemory) ::wait4(pid, &status, 0, &usage);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  }
  posix_spawn_file_actions_destroy(&files);
  return out;
}

// Runs titans with `args` (and the data folder).
Outcome Run(const fs::path& data, std::vector<std::string> args, const std::vector<std::string>& env = {},
            bool sampleMemory = false) {
  args.insert(args.begin(), TITANS_EXECUTABLE);
  args.push_back("--data-dir");
  args.push_back(data.string());
  return Spawn(std::move(args), env, sampleMemory);
}

// Times each run of `run` as one iteration; median_ms and peak_MB say how long the
// middle run took and the most memory any run held.
template <class RunOnce>
void TimeRuns(benchmark::State& state, RunOnce run) {
  std::vector<double> seconds;
  double peak = 0;
  for (auto _ : state) {
    const Outcome o = run();
    state.SetIterationTime(o.seconds);
    seconds.push_back(o.seconds);
    peak = std::max(peak, o.peakMegabytes);
    if (o.status != 0) state.SkipWithError("the run failed");
  }
  std::sort(seconds.begin(), seconds.end());
  if (!seconds.empty()) state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000.0;
  state.counters["peak_MB"] = peak;
}

// A data folder of a player who has run the game before.
fs::path DataFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("titans-startup-bench-" + std::to_string(::getpid())) / name;
  fs::create_directories(dir);
  return dir;
}

// The shared libraries a run maps, as the dynamic loader reports them.
int LibraryCount(const fs::path& data, const std::vector<std::string>& args) {
  const testing_support::LoaderReport loader(data);
  const std::string env = loader.Environment();
  const size_t space = env.find(' ');
  Run(data, args, {env.substr(0, space), env.substr(space + 1)});
  return static_cast<int>(loader.Libraries().size());
}

// Skips a benchmark the way Google Benchmark counts as run.
void Skip(benchmark::State& state, const char* why) {
  state.SkipWithError(why);
  for (auto _ : state) {
  }
}

// False (the benchmark skipped) without a display of our own or Xvfb.
bool HaveDisplay(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if ((display && *display) || !testing_support::VirtualDisplay::Get().empty()) return true;
  Skip(state, "no display and no Xvfb: windowed runs not measured");
  return false;
}

void FirstFrame(benchmark::State& state, const std::vector<std::string>& args, const std::string& folder) {
  const fs::path data = DataFolder(folder);
  if (Run(data, args).status != 0) {  // the first run makes the data folder and its stamp
    Skip(state, "titans failed");
    return;
  }
  TimeRuns(state, [&] { return Run(data, args); });
  state.counters["libraries"] = LibraryCount(data, args);
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  FirstFrame(state, {"--headless", "--frames", "1"}, "headless");
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WindowedStartToFirstFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  FirstFrame(state, {"--frames", "1", "--size", "540x960"}, "windowed");
}
BENCHMARK(BM_WindowedStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// An empty window of the same size with 0, 2 or 4 samples per pixel, held by the
// window or by an off-screen target resolved into it: what the driver costs before
// the game does anything.
void BM_EmptyWindowFirstFrame(benchmark::State& state, const char* where) {
  if (!HaveDisplay(state)) return;
  const std::string samples = std::to_string(state.range(0));
  TimeRuns(state, [&] { return Spawn({EMPTY_WINDOW_EXECUTABLE, "540x960", samples, where}, {}, false); });
}
BENCHMARK_CAPTURE(BM_EmptyWindowFirstFrame, window, "window")
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_EmptyWindowFirstFrame, target, "target")
    ->ArgName("samples")
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// A windowed second of level N, started the way a returning player on that level
// starts it, the first time (so every asset is loaded by the start-up's content
// check): peak_MB is the process's peak resident memory, and the other counters
// say where it was at the largest of the samples taken meanwhile.
void BM_WindowedLevelPeakMemory(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const std::string level = std::to_string(state.range(0));
  const fs::path data = DataFolder("level" + level);
  Run(data, {"prefs", "set", "user_level", level});
  Outcome o;
  for (auto _ : state) {
    o = Run(data, {"--scene", "LevelScene", "--frames", "60", "--fixed-dt", "0.0166667", "--size", "540x960"}, {},
            /*sampleMemory=*/true);
    state.SetIterationTime(o.seconds);
  }
  if (o.status != 0) state.SkipWithError("titans failed");
  state.counters["peak_MB"] = o.peakMegabytes;
  state.counters["driver_MB"] = o.atPeak.driver;
  state.counters["heap_MB"] = o.atPeak.heap;
  state.counters["anonymous_MB"] = o.atPeak.anonymous;
  state.counters["files_MB"] = o.atPeak.files;
}

int LevelCount() {
  int n = 0;
  while (fs::exists(fs::path(TITANS_SOURCE_DIR) / "content/templates" / ("Level" + std::to_string(n + 1) + ".json")))
    ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto* memory = benchmark::RegisterBenchmark("BM_WindowedLevelPeakMemory", BM_WindowedLevelPeakMemory);
  memory->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->DenseRange(1, std::max(1, LevelCount()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(fs::temp_directory_path() / ("titans-startup-bench-" + std::to_string(::getpid())), ec);
  return 0;
}
