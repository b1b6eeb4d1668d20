#include "engine/core/RoutineFramePool.h"

#include <new>
#include <utility>

namespace engine {

// Sits just before the memory handed out; its size keeps that memory as aligned as
// the heap's own.
struct alignas(alignof(std::max_align_t)) RoutineFramePool::Block {
  RoutineFramePool* pool;  // null: goes straight back to the heap
  std::size_t sizeClass;
  Block* previous;  // neighbours in the pool's live list
  Block* next;      // ... or in its free list
};

RoutineFramePool::~RoutineFramePool() {
  for (Block*& head : spareBySize_) {
    while (head) ::operator delete(std::exchange(head, head->next));
  }
  for (Block* b = liveList_; b; b = b->next) b->pool = nullptr;
}

void* RoutineFramePool::Allocate(std::size_t bytes) {
  const std::size_t sizeClass = (bytes + kSizeStep - 1) / kSizeStep;
  if (sizeClass == 0 || sizeClass >= kSizeClasses) return AllocateUnpooled(bytes);
  Block* b = spareBySize_[sizeClass];
  if (b) {
    spareBySize_[sizeClass] = b->next;
    --spare_;
  } else {
    b = static_cast<Block*>(::operator new(sizeof(Block) + sizeClass * kSizeStep));
    b->sizeClass = sizeClass;
  }
  b->pool = this;
  b->previous = nullptr;
  b->next = liveList_;
  if (liveList_) liveList_->previous = b;
  liveList_ = b;
  ++live_;
  return b + 1;
}

void* RoutineFramePool::AllocateUnpooled(std::size_t bytes) {
  auto* b = static_cast<Block*>(::operator new(sizeof(Block) + bytes));
  b->pool = nullptr;
  b->sizeClass = 0;
  b->previous = b->next = nullptr;
  return b + 1;
}

void RoutineFramePool::Free(void* memory) noexcept {
  if (!memory) return;
  Block* b = static_cast<Block*>(memory) - 1;
  if (b->pool) {
    b->pool->Give(*b);
  } else {
    ::operator delete(b);
  }
}

void RoutineFramePool::Give(Block& b) noexcept {
  (b.previous ? b.previous->next : liveList_) = b.next;
  if (b.next) b.next->previous = b.previous;
  --live_;
  b.next = spareBySize_[b.sizeClass];
  spareBySize_[b.sizeClass] = &b;
  ++spare_;
}

}  // namespace engine
