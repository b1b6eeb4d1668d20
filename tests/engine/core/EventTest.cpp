// Raising an event whose handlers change it: destroy it, subscribe, unsubscribe,
// raise it again.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace {

using Calls = std::vector<std::string>;

TEST(EventTest, AHandlerThatDestroysTheEventEndsTheRaiseSafely) {
  auto event = std::make_unique<engine::Event<int>>();
  Calls calls;
  event->Subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
  // The running callback outlives the event: its captured text is read after the reset.
  const std::string name = std::string(40, 'x');  // long enough to live on the heap
  event->Subscribe([&, name](int) {
    event.reset();
    calls.push_back("dropper " + name.substr(0, 3));
  });
  event->Subscribe([&](int) { calls.push_back("after"); });
  event->Invoke(7);
  EXPECT_EQ(event, nullptr);
  EXPECT_EQ(calls, (Calls{"first 7", "dropper xxx"})) << "a destroyed event has no subscribers left to run";
}

TEST(EventTest, HandlersChangingTheListTakeEffectAsDocumented) {
  engine::Event<> event;
  Calls calls;
  engine::SubscriptionId second = 0;
  engine::SubscriptionId self = 0;
  self = event.Subscribe([&] {
    calls.push_back("a");
    event.Unsubscribe(second);                            // removed before its turn: skipped now
    event.Subscribe([&] { calls.push_back("joined"); });  // from the next raise on
    event.Unsubscribe(self);                              // runs to its end all the same
  });
  second = event.Subscribe([&] { calls.push_back("b"); });
  bool nested = false;
  event.Subscribe([&] {
    calls.push_back("c");
    if (nested) return;
    nested = true;
    event.Invoke();  // a nested raise sees the list as it is now
  });
  event.Invoke();
  EXPECT_EQ(calls, (Calls{"a", "c", "c", "joined"}));
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (Calls{"c", "joined"}));
  EXPECT_EQ(event.subscriberCount(), 2u);
}

TEST(EventTest, AThrowingHandlerLeavesTheEventUsable) {
  engine::Event<> event;
  int runs = 0;
  const auto thrower = event.Subscribe([] { throw std::runtime_error("handler failed"); });
  event.Subscribe([&] { ++runs; });
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  event.Unsubscribe(thrower);
  event.Invoke();
  EXPECT_EQ(runs, 1);
  // A copy keeps the subscriptions but is a list of its own.
  engine::Event<> copy = event;
  event.Clear();
  copy.Invoke();
  event.Invoke();
  EXPECT_EQ(runs, 2);
}

}  // namespace
