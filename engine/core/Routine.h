#pragma once
// Resumable routines as C++20 coroutines. A routine is a member function returning
// engine::Routine; inside it, `co_await` one of the waits below. Started through
// Component::StartRoutine, it runs at once up to its first wait and ends with its
// component's object being deactivated or destroyed, or when stopped through its
// handle. This is the only header that includes <coroutine>.

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/RoutineFramePool.h"

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, PhysicsStep, GameSeconds, RealSeconds, Condition, Routine };

struct RoutineControl {
  bool done = false;
  bool stopRequested = false;
  // Another routine has waited for this one, so its end must wake that one.
  bool hasWaiter = false;
};

// A weak view of a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineControl> control) : control_(std::move(control)) {}
  bool running() const { return control_ && !control_->done && !control_->stopRequested; }
  explicit operator bool() const { return running(); }
  // Ends the routine; it never resumes again.
  void Stop() {
    if (control_ && !control_->done) control_->stopRequested = true;
  }
  const std::shared_ptr<RoutineControl>& control() const { return control_; }

 private:
  std::shared_ptr<RoutineControl> control_;
};

// Clock readings for the waits (defined with the engine, so this header stays small).
double RoutineGameNow();
double RoutineRealNow();
long long RoutineFrameNow();
bool RoutineStartChild(Component* owner, class Routine&& child, std::shared_ptr<RoutineControl>& outControl);

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    long long frame = 0;
    void* conditionContext = nullptr;
    bool (*condition)(void*) = nullptr;
    std::shared_ptr<RoutineControl> awaited;
    std::shared_ptr<RoutineControl> control = std::allocate_shared<RoutineControl>(RoutineAllocator<RoutineControl>());
    Component* owner = nullptr;
    std::exception_ptr error;

    // Frames come from the running engine's pool: routines start in ordinary frames.
    static void* operator new(std::size_t bytes) { return RoutineMemory(bytes); }
    static void operator delete(void* frame) noexcept { RoutineFramePool::Free(frame); }

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

  // `co_await OtherRoutine()` starts it on the same component and waits for its end.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle h_;
};

struct Routine::ChildAwaiter {
  Routine child;
  std::shared_ptr<RoutineControl> control;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle outer) {
    auto& p = outer.promise();
    if (!RoutineStartChild(p.owner, std::move(child), control)) return false;  // already finished
    p.wait = WaitKind::Routine;
    p.awaited = control;
    control->hasWaiter = true;
    return true;
  }
  void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this), {}}; }

// Waits until the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().frame = RoutineFrameNow();
  }
  void await_resume() const noexcept {}
};

// Waits until after the next physics step.
struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::PhysicsStep; }
  void await_resume() const noexcept {}
};

// Waits seconds of game time (stops while the time scale is 0).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::GameSeconds;
    h.promise().until = RoutineGameNow() + seconds;
  }
  void await_resume() const noexcept {}
};

// Waits seconds of real time (ignores the time scale).
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::RealSeconds;
    h.promise().until = RoutineRealNow() + seconds;
  }
  void await_resume() const noexcept {}
};

// Waits until the condition holds, checked once per frame (and at once).
template <class F>
struct WaitUntil {
  F condition;
  explicit WaitUntil(F f) : condition(std::move(f)) {}
  bool await_ready() { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Condition;
    h.promise().conditionContext = this;
    h.promise().condition = [](void* self) { return static_cast<WaitUntil*>(self)->condition(); };
  }
  void await_resume() const noexcept {}
};

// Waits until a started routine has ended.
struct WaitRoutine {
  // Constructors, so this is not an aggregate: GCC 12 destroys the members of an
  // aggregate-initialised awaiter in `co_await WaitRoutine{h}` twice, which dropped
  // one reference too many from the routine's control block.
  WaitRoutine() = default;
  WaitRoutine(RoutineHandle h) : handle(std::move(h)) {}
  RoutineHandle handle;
  bool await_ready() const noexcept { return !handle.running(); }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::Routine;
    h.promise().awaited = handle.control();
    handle.control()->hasWaiter = true;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
