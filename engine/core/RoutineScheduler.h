#pragma once
// Owns every running routine and resumes each when its wait is over.

#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  // Starts `routine` for an awaiting parent; false when it ended in its first step.
  bool StartChild(Component* owner, Routine routine, std::shared_ptr<RoutineControl>& outControl);

  // The frame's routine pass: next-frame, game-time, real-time, condition and routine waits.
  void ResumeFramePass();
  // After each physics step: next-physics-step waits.
  void ResumePhysicsPass();
  void StopAll(const Component& owner);
  void Clear();
  size_t runningCount() const;
  // Where routines' frames and control blocks come from while this scheduler's engine runs.
  RoutineFramePool& memory() { return memory_; }

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner;
  };
  bool ShouldStop(const Entry& e) const;
  bool Ready(Routine::promise_type& p) const;
  // Resumes entry i; returns false when it has finished.
  void ResumeAt(size_t i);
  void Finish(Routine::Handle h);
  void ResumeWaitersOf(const RoutineControl& finished);
  void Sweep();

  RoutineFramePool memory_;
  std::vector<Entry> entries_;
  int passDepth_ = 0;
};

}  // namespace engine
