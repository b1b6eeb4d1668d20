// What building a scene from content costs as it grows: many components on one
// object, many objects each referring to the next. Both must grow linearly
// (the reported complexity is O(N)), parse included.

#include <benchmark/benchmark.h>

#include <memory>

#include "tests/support/TestWorld.h"

namespace {

class Marker : public engine::Component {
 public:
  float weight = 1;
  engine::Ref<engine::SceneObject> next;
  static void Properties(engine::PropertyDeclaration<Marker>& p) {
    p.Add("weight", &Marker::weight).AtLeast(0).Add("next", &Marker::next);
  }
};

std::string ManyComponents(int n) {
  std::string components;
  for (int i = 0; i < n; ++i) components += std::string(i ? ", " : "") + R"({"type": "Marker", "weight": 2})";
  return R"({"objects": [{"name": "Crowd", "components": [)" + components + "]}]}";
}

std::string ManyObjects(int n) {
  std::string objects;
  for (int i = 0; i < n; ++i) {
    objects += std::string(i ? ", " : "") + R"({"name": "O)" + std::to_string(i) +
               R"(", "components": [{"type": "Marker", "next": "O)" + std::to_string((i + 1) % n) + R"("}]})";
  }
  return R"({"objects": [)" + objects + "]}";
}

void Build(benchmark::State& state, const std::string& json) {
  for (auto _ : state) {
    // A fresh world each time (files are parsed once and cached), made off the clock.
    state.PauseTiming();
    auto world = std::make_unique<testing_support::TestWorld>();
    world->registry().Register<Marker>();
    state.ResumeTiming();
    const std::string error = world->SceneError(json);
    if (!error.empty()) state.SkipWithError(error.c_str());
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_ComponentsOnOneObject(benchmark::State& state) { Build(state, ManyComponents(static_cast<int>(state.range(0)))); }
void BM_ObjectsReferringOnward(benchmark::State& state) { Build(state, ManyObjects(static_cast<int>(state.range(0)))); }

BENCHMARK(BM_ComponentsOnOneObject)->RangeMultiplier(4)->Range(1000, 16000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectsReferringOnward)->RangeMultiplier(4)->Range(1000, 16000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
