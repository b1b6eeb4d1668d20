#pragma once
// A move-only callable kept inside the object itself, never on the heap. The timing
// utilities are started many times a level (a Titan's turn toward the player, the
// dust under a landing player), and std::function moves anything larger than two
// pointers to the heap; a Ref alone is larger than that. A callable too large for
// the room is a compile error rather than a hidden allocation.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Zenko::Timers {

template <class Signature, std::size_t Size = 96>
class InlineCallback;

template <class R, class... Args, std::size_t Size>
class InlineCallback<R(Args...), Size> {
 public:
  InlineCallback() = default;
  InlineCallback(std::nullptr_t) {}  // NOLINT: reads as "no callback" at call sites
  template <class F, class T = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<T, InlineCallback> && std::is_invocable_r_v<R, T&, Args...>>>
  InlineCallback(F&& f) {  // NOLINT: converts from lambdas as std::function does
    static_assert(sizeof(T) <= Size, "the callable's captures do not fit: capture less or by reference");
    static_assert(alignof(T) <= alignof(std::max_align_t), "the callable is over-aligned");
    if constexpr (IsNullable<T>::value) {
      if (!f) return;
    }
    ::new (static_cast<void*>(storage_)) T(std::forward<F>(f));
    ops_ = &kOps<T>;
  }
  InlineCallback(InlineCallback&& other) noexcept { Take(other); }
  InlineCallback& operator=(InlineCallback&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  InlineCallback(const InlineCallback&) = delete;
  InlineCallback& operator=(const InlineCallback&) = delete;
  ~InlineCallback() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) { return ops_->call(storage_, std::forward<Args>(args)...); }

 private:
  template <class T>
  struct IsNullable : std::is_pointer<T> {};
  template <class S>
  struct IsNullable<std::function<S>> : std::true_type {};

  struct Ops {
    R (*call)(void*, Args&&...);
    void (*moveTo)(void* from, void* to);
    void (*destroy)(void*);
  };
  template <class T>
  static constexpr Ops kOps = {
      [](void* self, Args&&... args) -> R { return (*static_cast<T*>(self))(std::forward<Args>(args)...); },
      [](void* from, void* to) {
        ::new (to) T(std::move(*static_cast<T*>(from)));
        static_cast<T*>(from)->~T();
      },
      [](void* self) { static_cast<T*>(self)->~T(); },
  };

  void Take(InlineCallback& other) {
    if (!other.ops_) return;
    other.ops_->moveTo(other.storage_, storage_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }
  void Reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[Size];
  const Ops* ops_ = nullptr;
};

}  // namespace Zenko::Timers
