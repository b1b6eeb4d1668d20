#pragma once
// engine::Event<Args...>: a multicast callback. Subscribers run in subscription
// order; a subscription owned by a destroyed object is skipped, so a callback never
// runs on a dead component. Subscribing while the event is being raised takes effect
// from the next raise; unsubscribing takes effect at once, so a handler removed by an
// earlier one in the same raise does not run. Raising allocates nothing.
//
// A handler may destroy the event itself ("drop the timer when it rings"): the
// subscriber list lives on until the raise that is walking it returns, so the running
// callback stays valid, and the raise ends there, as if every subscription had been
// removed.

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

  Event() : list_(std::make_shared<List>()) {}
  // A copy has the same subscriptions and a list of its own.
  Event(const Event& other) : list_(std::make_shared<List>(*other.list_)) {}
  Event& operator=(const Event& other) {
    if (this != &other) {
      auto copy = std::make_shared<List>(*other.list_);
      list_->RemoveAll();
      list_ = std::move(copy);
    }
    return *this;
  }
  ~Event() { list_->RemoveAll(); }

  SubscriptionId Subscribe(Callback fn) { return list_->Add(nullptr, std::move(fn)); }
  // The subscription dies with `owner`.
  SubscriptionId Subscribe(const Object& owner, Callback fn) { return list_->Add(owner.lifeToken(), std::move(fn)); }

  void Unsubscribe(SubscriptionId id) {
    for (auto& s : list_->subs) {
      if (s.id == id) s.removed = true;
    }
    list_->Compact();
  }
  void Clear() { list_->RemoveAll(); }

  void Invoke(Args... args) {
    // Held here, not through `this`: a handler may destroy this event.
    const std::shared_ptr<List> keep = list_;
    List& list = *keep;
    const Raising raising(list);
    const size_t n = list.subs.size();
    for (size_t i = 0; i < n; ++i) {
      Sub& s = list.subs[i];
      if (!s.live()) continue;
      s.fn(args...);
    }
  }
  void operator()(Args... args) { Invoke(args...); }

  size_t subscriberCount() const {
    size_t n = 0;
    for (const auto& s : list_->subs) n += s.live() ? 1 : 0;
    return n;
  }

 private:
  struct Sub {
    SubscriptionId id;
    std::shared_ptr<LifeToken> owner;
    Callback fn;
    bool removed = false;
    bool live() const { return !removed && (!owner || owner->alive); }
  };

  struct List {
    std::deque<Sub> subs;
    SubscriptionId nextId = 1;
    int raising = 0;

    List() = default;
    // A copy made during a raise is not being raised itself.
    List(const List& other) : subs(other.subs), nextId(other.nextId) {}
    List& operator=(const List&) = delete;

    SubscriptionId Add(std::shared_ptr<LifeToken> owner, Callback fn) {
      const SubscriptionId id = nextId++;
      subs.push_back(Sub{id, std::move(owner), std::move(fn)});
      return id;
    }
    void RemoveAll() {
      for (auto& s : subs) s.removed = true;
      Compact();
    }
    // Only outside a raise: a deque keeps the running callback in place while new
    // subscriptions are appended, but erasing would move it.
    void Compact() {
      if (raising > 0) return;
      while (!subs.empty() && subs.front().removed) subs.pop_front();
      for (size_t i = 0; i < subs.size();) {
        if (!subs[i].live()) {
          subs.erase(subs.begin() + static_cast<long>(i));
        } else {
          ++i;
        }
      }
    }
  };

  // Counts a raise in progress, also when a handler throws out of it.
  struct Raising {
    List& list;
    explicit Raising(List& l) : list(l) { ++list.raising; }
    ~Raising() {
      --list.raising;
      list.Compact();
    }
    Raising(const Raising&) = delete;
    Raising& operator=(const Raising&) = delete;
  };

  std::shared_ptr<List> list_;
};

}  // namespace engine
