#pragma once
// Counts Bullet's own heap allocations through its allocator hook, while one of
// these is alive: Bullet allocates with malloc, which the process-wide count of
// bench/support does not see.

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace bench {

class BulletAllocations {
 public:
  BulletAllocations() { btAlignedAllocSetCustom(&Alloc, &Free); }
  ~BulletAllocations() { btAlignedAllocSetCustom(nullptr, nullptr); }
  BulletAllocations(const BulletAllocations&) = delete;
  BulletAllocations& operator=(const BulletAllocations&) = delete;

  std::size_t count() const { return count_.load(std::memory_order_relaxed); }

 private:
  static void* Alloc(size_t size) {
    count_.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
  }
  static void Free(void* p) { std::free(p); }
  static inline std::atomic<std::size_t> count_{0};
};

}  // namespace bench
