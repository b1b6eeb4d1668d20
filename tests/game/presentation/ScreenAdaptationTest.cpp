// The screen's shape class and the tablet adjustments, on a real engine with the
// screen sizes a device would report.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "game/presentation/AspectRatioManager.h"
#include "tests/support/TestWorld.h"

// Checks how a screen's height over width picks a shape class, and how objects carrying
// IPadTransforms change when that class is the tablet one. The class is worked out on first
// request and then kept in static state that outlives an engine, so the tests that ask for it call
// Forget before using a new size and again when they finish. The scene test boots a new world for
// each screen size, steps one frame so the components can act, and then reads the nodes back.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);

namespace {

using engine::Vec3;

// Classify works on the ratio times ten, rounded to a whole number: up to 13 is IPad, 14 to 19 is
// IPhone and 20 or more is IPhoneX. The two halves here, 13.5 and 19.5, both have their even
// neighbour above them, so they round up into the next class. A landscape ratio is below 1 and so
// falls into the lowest class: 9/16 gives 5.6, which rounds to 6.
TEST(AspectRatioClassTest, TenthsOfTheRatioRoundedHalfToEvenPickTheClass) {
  const struct {
    float ratio;
    AspectType type;
  } cases[] = {
      {4.0f / 3.0f, AspectType::IPad},      // 13
      {1.34f, AspectType::IPad},            // 13
      {1.35f, AspectType::IPhone},          // 13.5 rounds to 14
      {1.36f, AspectType::IPhone},          // 14
      {16.0f / 9.0f, AspectType::IPhone},   // 18
      {1.94f, AspectType::IPhone},          // 19
      {1.95f, AspectType::IPhoneX},         // 19.5 rounds to 20
      {1.96f, AspectType::IPhoneX},         // 20
      {19.5f / 9.0f, AspectType::IPhoneX},  // 22
      {9.0f / 16.0f, AspectType::IPad},     // landscape
  };
  for (const auto& c : cases) EXPECT_EQ(AspectRatioManager::Classify(c.ratio), c.type) << c.ratio;
}

TEST(AspectRatioClassTest, IsWorkedOutOnceAndLogsTheRatio) {
  AspectRatioManager::Forget();
  engine::LogCapture log;
  EXPECT_EQ(AspectRatioManager::GetAspectRatio(engine::Screen(1080, 1920)), AspectType::IPhone);
  // By itself 2048/1536 is 1.33 and would be IPad; getting IPhone shows that the answer came from
  // the first call.
  EXPECT_EQ(AspectRatioManager::GetAspectRatio(engine::Screen(1536, 2048)), AspectType::IPhone)
      << "sizes later are not seen";
  EXPECT_FLOAT_EQ(AspectRatioManager::aspectRatio, 1920.0f / 1080.0f);
  EXPECT_TRUE(log.Contains("Aspect ration is: 1.7777778"));
  // A count of one after two calls shows that the kept answer is returned without logging again.
  EXPECT_EQ(log.Count("Aspect ration is: 1.7777778"), 1);

  AspectRatioManager::Forget();
  EXPECT_EQ(AspectRatioManager::GetAspectRatio(engine::Screen(1536, 2048)), AspectType::IPad);
  EXPECT_TRUE(log.Contains("Aspect ration is: 1.3333334"));
  AspectRatioManager::Forget();
}

// A camera post that tablets move back and raise, turn and grow, and a button
// they re-anchor; `move` with `localMove` moves the world position alone.
constexpr const char* kStage = R"({"objects": [
  {"name": "Base", "position": [10, 0, 0], "children": [
    {"name": "Post", "position": [1, 2, 3], "components": [
      {"type": "IPadTransforms", "move": true, "localMove": true, "additiveMove": true, "position": [0, 5, -2],
       "rotate": true, "rotation": [0, 90, 0], "scale": true, "scaling": [2, 2, 2]}]},
    {"name": "Marker", "position": [1, 1, 1], "components": [
      {"type": "IPadTransforms", "target": "Base/Post2", "localMove": true, "position": [4, 0, 0]}]},
    {"name": "Post2", "position": [0, 0, 9]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform", "anchoredPosition": [0, 100]},
      {"type": "IPadTransforms", "anchoredPosition": true, "anchoredPositionValue": [30, 240, 7]}]}]}
]})";

// 1920x1080 is in the tablet group because the ratio is height over width: 0.5625 gives 6 tenths,
// which lands in the IPad class.
TEST(IPadTransformsTest, OnlyTabletShapedScreensMoveTurnScaleAndReanchor) {
  const struct {
    int width, height;
    bool tablet;
  } screens[] = {{1536, 2048, true}, {1920, 1080, true}, {1080, 1920, false}, {1125, 2436, false}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    // Without this the second screen would get the class kept from the first, and the phone sizes
    // would be treated as tablets.
    AspectRatioManager::Forget();
    testing_support::TestWorld world;
    engine::RegisterUiComponents(world.registry());
    RegisterPresentationComponents(world.registry());
    world.engine().AddModule(std::make_unique<engine::Screen>(s.width, s.height));
    world.Scene("Stage", kStage);
    world.engine().Boot("Stage");
    world.Step();
    const engine::Node& post = world.engine().FindObject("Post")->node();
    const engine::Node& post2 = world.engine().FindObject("Post2")->node();
    const auto* play = world.engine().FindObject("Play")->GetComponent<engine::RectTransform>();
    if (s.tablet) {
      // Base at (10, 0, 0) puts Post at (11, 2, 3) in the world; adding the offset (0, 5, -2)
      // gives (11, 7, 1).
      EXPECT_EQ(post.position(), (Vec3{11, 7, 1})) << "world position plus the offset";
      EXPECT_NEAR(engine::Quat::Angle(post.rotation(), engine::Quat::Euler(0, 90, 0)), 0.0f, 0.01f);
      EXPECT_EQ(post.localScale(), (Vec3{2, 2, 2}));
      // The component sits on Marker but names Post2 as its target, so Post2 is the node that
      // changes. Without additiveMove the value replaces the old (0, 0, 9) instead of being added
      // to it.
      EXPECT_EQ(post2.localPosition(), (Vec3{4, 0, 0})) << "its target's local position";
      // The content gives three numbers, but an anchored position has two, so the 7 has no effect.
      EXPECT_EQ(play->anchoredPosition(), (engine::Vec2{30, 240}));
    } else {
      // On phone classes the nodes must keep exactly what the scene wrote.
      EXPECT_EQ(post.position(), (Vec3{11, 2, 3}));
      EXPECT_EQ(post.localScale(), Vec3::one());
      EXPECT_EQ(post2.localPosition(), (Vec3{0, 0, 9}));
      EXPECT_EQ(play->anchoredPosition(), (engine::Vec2{0, 100}));
    }
  }
  AspectRatioManager::Forget();
}

}  // namespace
