// Following a node as if its child, checked against a real child of the same node.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/presentation/VirtualParent.h"
#include "tests/support/TestWorld.h"

// Compares objects that follow another node through VirtualParent with real children of that node
// placed at the same starting pose. The scene text is assembled from a table of cases, so one boot
// covers them all. After each step, follower and twin must agree in position and rotation, first
// with the parents still and then after they have moved and turned.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);

namespace {

using engine::Quat;
using engine::Vec3;

// Writes a vector as a JSON array, so the same text serves in the scene content and in failure
// messages.
std::string V(const Vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A starting pose as the scene states it, with the rotation as Euler angles in degrees. The
// objects have no scene parent, so these are also world values.
struct Pose {
  Vec3 position;
  Vec3 euler;
};

TEST(VirtualParentTest, FollowsItsParentExactlyAsARealChildWould) {
  struct Case {
    const char* what;
    Pose parent, follower;
  };
  const std::vector<Case> cases = {
      {"both unturned", {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 5}, {0, 0, 0}}},
      {"follower starts turned", {{1, 2, 3}, {0, 0, 0}}, {{1, 2, 8}, {0, 90, 0}}},
      {"both turned", {{1, 0, 0}, {0, 45, 0}}, {{4, 1, 2}, {10, -30, 5}}},
  };
  testing_support::TestWorld world;
  RegisterPresentationComponents(world.registry());
  std::string objects;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string n = std::to_string(i);
    // The index makes each name unique, so that every follower can name its own parent: Follower1
    // follows Parent1.
    objects += std::string(i ? "," : "") + R"({"name": "Parent)" + n + R"(", "position": )" +
               V(cases[i].parent.position) + R"(, "rotation": )" + V(cases[i].parent.euler) + R"(},
      {"name": "Follower)" +
               n + R"(", "position": )" + V(cases[i].follower.position) + R"(, "rotation": )" +
               V(cases[i].follower.euler) + R"(, "components": [{"type": "VirtualParent", "parent": "Parent)" + n +
               R"("}]})";
  }
  world.Scene("Rig", R"({"objects": [)" + objects + "]}");
  world.engine().Boot("Rig");

  std::vector<engine::Node*> parents, followers, twins;
  for (size_t i = 0; i < cases.size(); ++i) {
    parents.push_back(&world.engine().FindObject("Parent" + std::to_string(i))->node());
    followers.push_back(&world.engine().FindObject("Follower" + std::to_string(i))->node());
    engine::Node& twin = world.engine().CreateObject("Twin").node();
    twin.SetPositionAndRotation(followers[i]->position(), followers[i]->rotation());
    // The twin takes the follower's world pose first and is then attached with that pose kept. In
    // the second case it stays at (1, 2, 8) under a parent at (1, 2, 3), an offset of (0, 0, 5).
    // This must happen before the parents move.
    twin.SetParent(parents[i], true);
    twins.push_back(&twin);
  }
  // Small tolerances are used because the two poses are computed along different routes and can
  // differ by rounding.
  auto expectWithTwins = [&](const char* when) {
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].what) + ", " + when);
      const Vec3 d = followers[i]->position() - twins[i]->position();
      EXPECT_LT(d.magnitude(), 1e-4f) << V(followers[i]->position()) << " vs " << V(twins[i]->position());
      EXPECT_LT(Quat::Angle(followers[i]->rotation(), twins[i]->rotation()), 0.05f);
    }
  };

  // A step with still parents catches a follower that jumps when it begins to follow, for example
  // by losing its starting offset or turn.
  world.Step();
  expectWithTwins("nothing moved yet");
  for (engine::Node* p : parents) {
    p->position(p->position() + Vec3{2, 1, -1});
    // Multiplying from the left applies the new turn in world space on top of the parent's present
    // rotation. The real child moves with its parent at once, but the follower needs the next step
    // to catch up.
    p->rotation(Quat::Euler(20, 70, -10) * p->rotation());
  }
  world.Step();
  expectWithTwins("parent moved and turned");
}

// The position is away from the origin, so a component that treated the missing parent as the
// origin would be noticed.
TEST(VirtualParentTest, WithoutAParentItSaysSoAndStaysPut) {
  testing_support::TestWorld world;
  RegisterPresentationComponents(world.registry());
  engine::LogCapture log;
  world.Scene("Bare",
              R"({"objects": [{"name": "Lost", "position": [1, 2, 3], "components": [{"type": "VirtualParent"}]}]})");
  world.engine().Boot("Bare");
  world.Step(2);
  EXPECT_TRUE(log.Contains("VirtualParent on 'Lost' has no parent to follow"));
  EXPECT_EQ(world.engine().FindObject("Lost")->node().position(), (Vec3{1, 2, 3}));
}

}  // namespace
