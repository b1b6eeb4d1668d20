#pragma once
// Counts heap allocations made by this process, so a benchmark can report how
// many a steady frame makes (it must be none).

#include <cstddef>

namespace bench {

std::size_t AllocationCount();
// While on, every allocation also writes its call stack to stderr: the quickest way
// to find what allocates in a frame that should not.
void TraceAllocations(bool on);

// Allocations made while alive.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  std::size_t count() const { return AllocationCount() - start_; }

 private:
  std::size_t start_;
};

// Runs `step` once per benchmark iteration (`for (auto _ : state)`) and returns
// the allocations it made per iteration.
template <class State, class Step>
double AllocationsPerIteration(State& state, Step&& step) {
  std::size_t allocations = 0;
  std::size_t iterations = 0;
  for (auto _ : state) {
    AllocationScope scope;
    step();
    allocations += scope.count();
    ++iterations;
  }
  return iterations ? static_cast<double>(allocations) / static_cast<double>(iterations) : 0.0;
}

}  // namespace bench
