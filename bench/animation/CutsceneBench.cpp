// The cost of directors playing long cutscenes, and the heap allocations a frame
// of them makes (none from the directors: every track binds when it is bound, not
// per frame). Each director drives a state machine through clip after clip and
// calls a method four times a second; with props, it also switches a prop on and
// off twice a second, and each switch costs what SetActive costs the engine.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/CutsceneDirector.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kDirectors = 10;
constexpr int kSeconds = 600;
constexpr float kFrame = 1.0f / 60.0f;

class Beat : public engine::Component {
 public:
  int beats = 0;
  void Hit() { ++beats; }
  static void Properties(engine::PropertyDeclaration<Beat>& p) { p.Method("Hit", &Beat::Hit); }
};

constexpr const char* kController = R"({"states": [
  {"name": "A", "clip": {"length": 1, "curves": [
    {"property": "Node.localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]}},
  {"name": "B", "clip": {"length": 1, "curves": [
    {"property": "Node.localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}]}}]})";

std::string Timeline(bool props) {
  std::string animation, activation, signals;
  for (int s = 0; s < kSeconds; ++s) {
    const std::string at = std::to_string(s);
    if (s) animation += ",", activation += ",", signals += ",";
    animation += R"({"start": )" + at + R"(, "end": )" + std::to_string(s + 1) + R"(, "state": ")" +
                 (s % 2 ? "B" : "A") + R"("})";
    activation += R"({"start": )" + at + R"(, "end": )" + at + ".5}";
    for (int q = 0; q < 4; ++q) {
      signals += std::string(q ? "," : "") + R"({"time": )" + std::to_string(s + q * 0.25) +
                 R"(, "method": "Beat.Hit"})";
    }
  }
  return R"({"tracks": [{"name": "PlayerTrack", "type": "Animation", "clips": [)" + animation +
         (props ? R"(]}, {"name": "Prop", "type": "Activation", "clips": [)" + activation : std::string()) +
         R"(]}, {"name": "Beats", "type": "Signal", "signals": [)" + signals + "]}]}";
}

std::string Scene(bool props) {
  std::string objects;
  for (int i = 0; i < kDirectors; ++i) {
    const std::string n = std::to_string(i);
    if (i) objects += ",";
    objects += R"({"name": "Stage)" + n + R"(", "components": [{"type": "Beat"}, {"type": "CutsceneDirector",
      "timeline": "cutscenes/Long", "playOnAwake": true,
      "bindings": [{"track": "PlayerTrack", "object": "Actor)" + n + R"("})" +
               (props ? R"(, {"track": "Prop", "object": "Prop)" + n + R"("})" : std::string()) + R"(]}]}, {"name": "Actor)" + n + R"(", "components": [{"type": "Animator", "controller": "anim/Actor"}]},
      {"name": "Prop)" + n + R"("})";
  }
  return R"({"objects": [)" + objects + "]}";
}

void Run(benchmark::State& state, bool props) {
  testing_support::TestWorld world;
  engine::RegisterAnimationComponents(world.registry());
  world.registry().Register<Beat>();
  world.WriteFile("assets/anim/Actor.json", kController);
  world.WriteFile("assets/cutscenes/Long.json", Timeline(props));
  world.Scene("Cutscenes", Scene(props));
  world.engine().Boot("Cutscenes");
  // A few seconds first, so every track has passed its clips' edges once.
  world.Step(180, kFrame);
  const double allocations = bench::AllocationsPerIteration(state, [&] { world.engine().Frame(kFrame); });
  state.counters["allocs/frame"] = allocations;
  state.counters["directors"] = kDirectors;
}
// 20000 frames stay inside the timeline's ten minutes.
void BM_CutsceneDirectors(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_CutsceneDirectors)->Iterations(20000);

void BM_CutsceneDirectorsSwitchingProps(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_CutsceneDirectorsSwitchingProps)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
