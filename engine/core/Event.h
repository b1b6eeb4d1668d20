#pragma once
// engine::Event<Args...>: a multicast callback. Subscribers run in subscription
// order; a subscription owned by a destroyed object is skipped, so a callback never
// runs on a dead component. Subscribing while the event is being raised takes effect
// from the next raise. Raising allocates nothing.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/LifeToken.h"

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  SubscriptionId Subscribe(Callback fn) { return Add(nullptr, std::move(fn)); }
  // The subscription dies with `owner`.
  SubscriptionId Subscribe(const Object& owner, Callback fn) { return Add(owner.lifeToken(), std::move(fn)); }

  void Unsubscribe(SubscriptionId id) {
    for (auto& s : subs_) {
      if (s.id == id) s.removed = true;
    }
    Compact();
  }
  void Clear() {
    for (auto& s : subs_) s.removed = true;
    Compact();
  }

  void Invoke(Args... args) {
    ++raising_;
    const size_t n = subs_.size();
    for (size_t i = 0; i < n; ++i) {
      Sub& s = subs_[i];
      if (s.removed) continue;
      if (s.owner && !s.owner->alive) continue;
      s.fn(args...);
    }
    --raising_;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

  size_t subscriberCount() const {
    size_t n = 0;
    for (const auto& s : subs_) n += (!s.removed && (!s.owner || s.owner->alive)) ? 1 : 0;
    return n;
  }

 private:
  struct Sub {
    SubscriptionId id;
    std::shared_ptr<LifeToken> owner;
    Callback fn;
    bool removed = false;
  };

  SubscriptionId Add(std::shared_ptr<LifeToken> owner, Callback fn) {
    const SubscriptionId id = nextId_++;
    subs_.push_back(Sub{id, std::move(owner), std::move(fn)});
    return id;
  }
  // Only outside a raise: a deque keeps the running callback in place while new
  // subscriptions are appended, but erasing would move it.
  void Compact() {
    if (raising_ > 0) return;
    while (!subs_.empty() && subs_.front().removed) subs_.pop_front();
    for (size_t i = 0; i < subs_.size();) {
      if (subs_[i].removed || (subs_[i].owner && !subs_[i].owner->alive)) {
        subs_.erase(subs_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }

  std::deque<Sub> subs_;
  SubscriptionId nextId_ = 1;
  int raising_ = 0;
};

}  // namespace engine
