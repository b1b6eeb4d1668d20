#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Game-time waits compare accumulated float sums; allow for their rounding.
constexpr double kTimeSlack = 1e-5;

struct PassScope {
  int& depth;
  bool open = true;
  explicit PassScope(int& d) : depth(d) { ++depth; }
  void End() {
    if (open) --depth;
    open = false;
  }
  ~PassScope() { End(); }
};
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  h.promise().owner = &owner;
  RoutineHandle handle(h.promise().control);
  if (owner.destroyed() || !owner.sceneObject().activeInHierarchy()) {
    // Like the engine it mirrors: a routine cannot start on an inactive object.
    h.promise().control->done = true;
    h.destroy();
    return handle;
  }
  entries_.push_back({h, &owner});
  ResumeAt(entries_.size() - 1);
  // Only the finished tail is dropped here; a full compaction walks every entry and
  // would make starting many routines in one frame cost the square of their number.
  // The frame pass compacts the rest.
  if (passDepth_ == 0) {
    while (!entries_.empty() && !entries_.back().handle) entries_.pop_back();
  }
  return handle;
}

bool RoutineScheduler::StartChild(Component* owner, Routine routine, std::shared_ptr<RoutineControl>& outControl) {
  if (!owner) return false;
  RoutineHandle handle = Start(*owner, std::move(routine));
  outControl = handle.control();
  return handle.running();
}

bool RoutineScheduler::ShouldStop(const Entry& e) const {
  const auto& p = e.handle.promise();
  return p.control->stopRequested || e.owner->destroyed() || !e.owner->sceneObject().activeInHierarchy();
}

bool RoutineScheduler::Ready(Routine::promise_type& p) const {
  switch (p.wait) {
    case WaitKind::None: return true;
    case WaitKind::NextFrame: return RoutineFrameNow() > p.frame;
    case WaitKind::PhysicsStep: return false;
    case WaitKind::GameSeconds: return RoutineGameNow() + kTimeSlack >= p.until;
    case WaitKind::RealSeconds: return RoutineRealNow() + kTimeSlack >= p.until;
    case WaitKind::Condition: return p.condition(p.conditionContext);
    case WaitKind::Routine: return !p.awaited || p.awaited->done;
  }
  return false;
}

void RoutineScheduler::ResumeAt(size_t i) {
  Routine::Handle h = entries_[i].handle;
  auto& p = h.promise();
  p.wait = WaitKind::None;
  p.awaited.reset();
  {
    PassScope scope(passDepth_);
    h.resume();  // may start or stop other routines: entries_ can grow here
  }
  if (h.done()) {
    std::exception_ptr error = p.error;
    const std::shared_ptr<RoutineControl> control = p.control;
    entries_[i].handle = {};
    Finish(h);
    if (error) std::rethrow_exception(error);
    ResumeWaitersOf(*control);
  }
}

// A routine waiting for another one goes on in the same pass the other ends in.
void RoutineScheduler::ResumeWaitersOf(const RoutineControl& finished) {
  // Most routines end unawaited; without this the search below would make many
  // routines ending in one frame cost the square of their number.
  if (!finished.hasWaiter) return;
  PassScope scope(passDepth_);
  for (size_t j = 0; j < entries_.size(); ++j) {
    if (!entries_[j].handle) continue;
    auto& p = entries_[j].handle.promise();
    if (p.wait != WaitKind::Routine || p.awaited.get() != &finished) continue;
    if (ShouldStop(entries_[j])) continue;
    ResumeAt(j);
  }
}

void RoutineScheduler::Finish(Routine::Handle h) {
  h.promise().control->done = true;
  h.destroy();
}

void RoutineScheduler::ResumeFramePass() {
  // Counted as a pass so that condition callbacks and resumed code never see the
  // entry list compacted under the loop.
  PassScope scope(passDepth_);
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!entries_[i].handle) continue;
    if (ShouldStop(entries_[i])) {
      Routine::Handle h = entries_[i].handle;
      entries_[i].handle = {};
      Finish(h);
      continue;
    }
    auto& p = entries_[i].handle.promise();
    if (p.wait == WaitKind::PhysicsStep || !Ready(p)) continue;
    ResumeAt(i);
  }
  scope.End();
  Sweep();
}

void RoutineScheduler::ResumePhysicsPass() {
  // Counted as a pass so that condition callbacks and resumed code never see the
  // entry list compacted under the loop.
  PassScope scope(passDepth_);
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!entries_[i].handle) continue;
    if (entries_[i].handle.promise().wait != WaitKind::PhysicsStep) continue;
    if (ShouldStop(entries_[i])) {
      Routine::Handle h = entries_[i].handle;
      entries_[i].handle = {};
      Finish(h);
      continue;
    }
    ResumeAt(i);
  }
  scope.End();
  Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.handle && e.owner == &owner) e.handle.promise().control->stopRequested = true;
  }
  if (passDepth_ == 0) {
    for (Entry& e : entries_) {
      if (e.handle && e.owner == &owner) {
        Routine::Handle h = e.handle;
        e.handle = {};
        Finish(h);
      }
    }
    Sweep();
  }
}

void RoutineScheduler::Sweep() {
  if (passDepth_ > 0) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                 entries_.end());
}

void RoutineScheduler::Clear() {
  for (Entry& e : entries_) {
    if (e.handle) {
      Routine::Handle h = e.handle;
      e.handle = {};
      Finish(h);
    }
  }
  entries_.clear();
}

size_t RoutineScheduler::runningCount() const {
  size_t n = 0;
  for (const Entry& e : entries_) n += e.handle && !e.handle.promise().control->stopRequested ? 1 : 0;
  return n;
}

}  // namespace engine
