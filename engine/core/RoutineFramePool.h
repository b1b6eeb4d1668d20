#pragma once
// Memory for routines: their coroutine frames and the control blocks their handles
// share. Starting a routine is part of ordinary frames (a hook throw, a delay, an
// effect's countdown), so the engine keeps what ended routines used in free lists by
// size and serves new ones from there; the heap is asked only when more blocks of a
// size are alive at once than ever before.
//
// Each block remembers the pool that gave it, so it may be freed from anywhere and
// at any time, even after that pool's engine is gone: a pool that goes hands the
// blocks still out over to the heap.

#include <cstddef>

namespace engine {

class RoutineFramePool {
 public:
  // Blocks are kept by size in steps of this many bytes, up to kLargestPooled; a
  // larger frame (a routine with big locals) goes to the heap each time.
  static constexpr std::size_t kSizeStep = 64;
  static constexpr std::size_t kLargestPooled = 4096;

  RoutineFramePool() = default;
  ~RoutineFramePool();
  RoutineFramePool(const RoutineFramePool&) = delete;
  RoutineFramePool& operator=(const RoutineFramePool&) = delete;

  void* Allocate(std::size_t bytes);
  // Memory not kept by any pool, freed by Free all the same.
  static void* AllocateUnpooled(std::size_t bytes);
  // Gives back memory from any pool's Allocate or from AllocateUnpooled.
  static void Free(void* memory) noexcept;

  // Blocks handed out and not yet given back.
  std::size_t liveBlocks() const { return live_; }
  // Blocks waiting in the free lists.
  std::size_t spareBlocks() const { return spare_; }

 private:
  struct Block;
  static constexpr std::size_t kSizeClasses = kLargestPooled / kSizeStep + 1;

  void Give(Block& block) noexcept;

  Block* spareBySize_[kSizeClasses] = {};
  Block* liveList_ = nullptr;  // every block out, so that the pool's end can let them go
  std::size_t live_ = 0;
  std::size_t spare_ = 0;
};

// Memory for a routine of the running engine (the heap's when none runs).
void* RoutineMemory(std::size_t bytes);

// An allocator over the running engine's routine memory, for what a routine shares
// beyond its frame. Stateless: a block knows where it goes back to.
template <class T>
struct RoutineAllocator {
  using value_type = T;
  RoutineAllocator() = default;
  template <class U>
  RoutineAllocator(const RoutineAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(RoutineMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { RoutineFramePool::Free(p); }
  template <class U>
  bool operator==(const RoutineAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine
