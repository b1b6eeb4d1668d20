#pragma once
// Counts heap allocations made by this process, so a benchmark can report how
// many a steady frame makes (it must be none).

#include <cstddef>

namespace bench {

std::size_t AllocationCount();

// Allocations made while alive.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  std::size_t count() const { return AllocationCount() - start_; }

 private:
  std::size_t start_;
};

}  // namespace bench
