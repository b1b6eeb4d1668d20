// Skinned meshes in a real window: a bar of two bones bends on screen where its second
// bone turns, beside another that keeps its own pose, and its shadow bends with it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenCapture.h"
#include "tests/render/SkinnedBar.h"
#include "tests/render/WindowRenderFixture.h"

namespace engine {
namespace {

using testing_support::AddSkinnedBar;
using testing_support::SkinnedBar;

class SkinningWindow : public WindowRender {
 protected:
  // Boots `scene` and puts the bar in it, based at `base` with its renderer's node
  // well away from the bones, where an unskinned bar would be drawn.
  SkinnedBar Boot(const std::string& scene, const Vec3& base, std::shared_ptr<Material> material) {
    world_->Scene("Bar", scene);
    world_->engine().Boot("Bar");
    SkinnedBar bar = AddSkinnedBar(world_->engine(), base, base + Vec3{0, -3, 0});
    bar.renderer->sharedMaterial(std::move(material));
    return bar;
  }
  // Raises the lower bone to point straight up.
  static void Bend(const SkinnedBar& bar) {
    bar.lower->node().localRotation(Quat::AngleAxis(90, Vec3::forward()));
    ASSERT_GT(bar.lower->node().TransformPoint({1, 0, 0}).y, bar.upper->node().position().y + 0.9f);
  }
  Png Capture(const std::string& name) {
    const std::string path = Temp(name + ".png");
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
    Frame();
    return ReadPng(path);
  }
  // The captured pixel where `world` is seen.
  static std::array<int, 3> Seen(const Png& png, const Vec3& world) {
    const Vec3 p = Camera::main()->WorldToScreenPoint(world);
    return png.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
  }
};

TEST_F(SkinningWindow, TheBarBendsWhereItsSecondBoneTurnsAndItsBaseStays) {
  auto red = std::make_shared<Material>("Unlit");
  red->color(Color(1, 0, 0));
  SkinnedBar bar = Boot(R"({"objects": [
    {"name": "Camera", "position": [1, 0, -5],
     "components": [{"type": "Camera", "main": true, "backgroundColor": [0, 0, 0]}]},
    {"name": "Settings", "components": [{"type": "SceneRenderSettings", "sky": false, "shadows": false}]}]})",
                        {0, 0, 0}, red);
  // A second bar below, left straight: each skinned mesh draws with its own bones.
  SkinnedBar other = AddSkinnedBar(world_->engine(), {0, -1.2f, 0}, {0, -4, 0});
  other.renderer->sharedMaterial(red);
  Frame();
  const Png straight = Capture("straight");
  ExpectColor(Seen(straight, {0.25f, 0, 0}), 1, 0, 0, "the base, straight");
  ExpectColor(Seen(straight, {1.75f, 0, 0}), 1, 0, 0, "the end, straight");
  ExpectColor(Seen(straight, {1, 0.75f, 0}), 0, 0, 0, "above the bend, straight");

  Bend(bar);
  Frame();
  const Png bent = Capture("bent");
  ExpectColor(Seen(bent, {0.25f, 0, 0}), 1, 0, 0, "the base, bent");
  ExpectColor(Seen(bent, {1.75f, 0, 0}), 0, 0, 0, "where the end was");
  ExpectColor(Seen(bent, {1, 0.75f, 0}), 1, 0, 0, "the end, raised");
  ExpectColor(Seen(bent, {1.75f, -1.2f, 0}), 1, 0, 0, "the other bar's end, still straight");
}

TEST_F(SkinningWindow, AMeshTheGpuCannotSkinIsDrawnAtItsNodeAndSaidSoOnce) {
  auto tooMany = testing_support::SkinnedBarMesh();
  tooMany->bindPoses.resize(kMaxSkinBones + 1);
  auto strayWeight = testing_support::SkinnedBarMesh();
  strayWeight->boneWeights[3].bones[1] = 5;
  strayWeight->boneWeights[3].weights = {0.5f, 0.5f, 0, 0};
  struct Case {
    std::shared_ptr<Mesh> mesh;
    const char* said;
  };
  for (const Case& c : {Case{tooMany, "65 bones, more than the 64 a palette holds"},
                        Case{strayWeight, "vertex 3 is weighted to bone 5 of 2"}}) {
    SCOPED_TRACE(c.said);
    auto red = std::make_shared<Material>("Unlit");
    red->color(Color(1, 0, 0));
    world_->Scene("Bar", R"({"objects": [
      {"name": "Camera", "position": [1, 0, -5],
       "components": [{"type": "Camera", "main": true, "backgroundColor": [0, 0, 0]}]},
      {"name": "Settings", "components": [{"type": "SceneRenderSettings", "sky": false}]}]})");
    world_->engine().Boot("Bar");
    LogCapture logged;
    SkinnedBar bar = AddSkinnedBar(world_->engine(), {0, 0, 0}, {0, -1.2f, 0}, c.mesh);
    bar.renderer->sharedMaterial(red);
    for (int i = 0; i < 3; ++i) Frame();
    const Png png = Capture("unskinned");
    ExpectColor(Seen(png, {0.25f, -1.2f, 0}), 1, 0, 0, "at the renderer's node");
    ExpectColor(Seen(png, {0.25f, 0, 0}), 0, 0, 0, "at the bones");
    EXPECT_EQ(logged.Count("mesh 'bar' is drawn unskinned: " + std::string(c.said)), 1);
  }
}

int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

TEST_F(SkinningWindow, TheShadowBendsWithTheBones) {
  // The sun straight overhead; the bar a unit above lit grey ground, seen from in front
  // and above, so the ground under it shows past it. The ground in front of it is in the sun.
  auto grey = std::make_shared<Material>();
  grey->color(Color(0.8f, 0.8f, 0.8f));
  SkinnedBar bar = Boot(R"({"objects": [
    {"name": "Camera", "position": [1, 4, -5], "rotation": [35, 0, 0],
     "components": [{"type": "Camera", "main": true, "backgroundColor": [0, 0, 0]}]},
    {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light"}]},
    {"name": "Settings", "components": [{"type": "SceneRenderSettings", "sky": false, "shadows": true,
                                          "hemisphereAmbient": false}]},
    {"name": "Ground",
     "components": [{"type": "MeshRenderer", "mesh": "plane", "material": {"color": [0.5, 0.5, 0.5]}}]}]})",
                        {0, 1, 0}, grey);
  Frame();
  const Png straight = Capture("shadowStraight");
  const int sunlit = Brightness(Seen(straight, {1.75f, 0, -1.5f}));
  EXPECT_LT(Brightness(Seen(straight, {0.4f, 0, 0})), sunlit * 3 / 4) << "under the base";
  EXPECT_LT(Brightness(Seen(straight, {1.75f, 0, 0})), sunlit * 3 / 4) << "under the end";

  Bend(bar);
  Frame();
  const Png bent = Capture("shadowBent");
  EXPECT_LT(Brightness(Seen(bent, {0.4f, 0, 0})), sunlit * 3 / 4) << "under the base, bent";
  EXPECT_NEAR(Brightness(Seen(bent, {1.75f, 0, 0})), sunlit, 6) << "under where the end was";
}

}  // namespace
}  // namespace engine
