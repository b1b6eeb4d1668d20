// One-instance components, reactive values and random lists.

#include <gtest/gtest.h>

#include "game/core/ReactiveValue.h"
#include "game/core/SingletonComponent.h"
#include "game/core/ZenkoList.h"
#include "tests/support/TestWorld.h"

// Covers three small helpers: components that keep one instance per type, values that notify on
// assignment, and lists that pick at random. Lonely and Nobody are separate types so that each has
// its own static slot. One test fills and empties Lonely's slot, while the other needs Nobody's
// never to have been filled.
class Lonely : public SingletonComponent<Lonely> {};
class Nobody : public SingletonComponent<Nobody> {};

namespace {

TEST(SingletonComponentTest, SecondInstanceTakesTheSlotAndDestroyingTheFirstKeepsIt) {
  testing_support::TestWorld world;
  engine::LogCapture log;
  Lonely& first = world.engine().CreateObject("A").AddComponent<Lonely>();
  EXPECT_EQ(&Lonely::Instance(), &first);
  Lonely& second = world.engine().CreateObject("B").AddComponent<Lonely>();
  EXPECT_EQ(log.Count("There are two instances of Lonely!"), 1);
  EXPECT_EQ(&Lonely::Instance(), &second);

  // The slot already points to the second instance, so the end of the first must not clear it.
  world.engine().Destroy(first.sceneObject());
  world.Step();
  EXPECT_EQ(Lonely::instance.get(), &second);

  world.engine().Destroy(second.sceneObject());
  EXPECT_FALSE(Lonely::instance) << "reads empty from the moment of Destroy";
  world.Step();
  Lonely& third = world.engine().CreateObject("C").AddComponent<Lonely>();
  // Emptied by hand while the third instance is alive, so the next Instance() has to find it by
  // searching.
  Lonely::instance.reset();
  EXPECT_EQ(&Lonely::Instance(), &third) << "an empty slot searches the scenes again";
}

TEST(SingletonComponentTest, MissingInstance) {
  testing_support::TestWorld world;
  EXPECT_FALSE(Nobody::HasInstance());
  try {
    Nobody::Instance();
    FAIL() << "expected the invalid-operation error";
  } catch (const InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "There is no Nobody!");
  }
}

TEST(ReactiveValueTest, EveryAssignmentNotifiesAlsoTheSameValue) {
  ReactiveValue<int> v;
  EXPECT_EQ(v.value(), 0);
  std::vector<int> seen;
  v.OnChange.Subscribe([&](int x) { seen.push_back(x); });
  v.OnChange.Subscribe([&](int x) { seen.push_back(x * 10); });
  v.value(3);
  v.value(3);
  // Subscribers run in the order they were added, giving 3 then 30. Assigning 3 again repeats
  // both.
  EXPECT_EQ(seen, (std::vector<int>{3, 30, 3, 30}));
  ReactiveValue<int> silent;
  silent.React();  // no subscribers: nothing happens
}

TEST(ZenkoListTest, RandomPickIsUniformOverTheItems) {
  testing_support::TestWorld world;
  ZenkoList<int> one({7});
  for (int i = 0; i < 20; ++i) EXPECT_EQ(one.GetRandom(), 7);
  ZenkoList<int> three({1, 2, 3});
  // Four slots let the values 1 to 3 serve as indexes; slot 0 stays unused.
  int counts[4] = {};
  for (int i = 0; i < 3000; ++i) ++counts[three.GetRandom()];
  // 3000 draws over three items give 1000 each with a standard deviation of about 26, so a fair
  // pick practically never strays by 150.
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(counts[k], 1000, 150);
  EXPECT_TRUE(ZenkoList<int>().elements.empty());
  try {
    (void)ZenkoList<int>().GetRandom();
    ADD_FAILURE() << "an empty list picked something";
  } catch (const InvalidOperationError& e) {
    EXPECT_EQ(std::string(e.what()), "GetRandom() on an empty ZenkoList<int>");
  }
}

}  // namespace
