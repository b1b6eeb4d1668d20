// A skinned mesh's bone palette in the render list: each bone's drawn world matrix
// times its bind pose, made once per frame for every view and the shadow pass, and
// what happens when bones are missing or too many.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderListBuilder.h"
#include "engine/render/RenderSettings.h"
#include "tests/render/SkinnedBar.h"

namespace engine {
namespace {

using testing_support::AddSkinnedBar;
using testing_support::SkinnedBar;
using testing_support::SkinnedBarMesh;

void ExpectNear(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// The draws of `renderer`'s mesh in the view.
std::vector<const MeshDraw*> DrawsOf(const RenderList& list, const RenderView& view, const Mesh* mesh) {
  std::vector<const MeshDraw*> out;
  for (std::uint32_t i = view.firstOpaque; i < view.firstOpaque + view.opaqueCount + view.transparentCount; ++i) {
    if (list.draws[i].mesh == mesh) out.push_back(&list.draws[i]);
  }
  return out;
}

TEST(SkinnedRenderList, ThePaletteTakesBindSpaceToWhereTheBonesAreOncePerFrame) {
  Engine e;
  e.CreateObject("Eye").AddComponent<Camera>().isMain(true);
  e.CreateObject("Mirror").AddComponent<Camera>().depth(1);
  // The renderer's own node is far off and turned: the bones alone place the bar.
  SkinnedBar bar = AddSkinnedBar(e, {3, 1, 2}, {100, -50, 7});
  bar.renderer->node().rotation(Quat::Euler(0, 45, 0));
  bar.upper->node().rotation(Quat::Euler(0, 30, 0));
  bar.lower->node().localRotation(Quat::AngleAxis(90, Vec3::forward()));

  RenderList list;
  RenderListBuilder builder;
  builder.Build(list, 1.0f, {}, &e.liveComponents(), nullptr);

  ASSERT_EQ(list.views.size(), 2u);
  ASSERT_EQ(list.bonePalette.size(), 2u) << "one palette per renderer, whatever number of views";
  for (const RenderView& view : list.views) {
    const auto draws = DrawsOf(list, view, bar.renderer->mesh().get());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->firstBone, 0u);
    EXPECT_EQ(draws[0]->boneCount, 2u);
  }
  // A vertex bound to Upper half a unit along the bar, and the bar's end on Lower,
  // land where those bones now carry them.
  ExpectNear(list.bonePalette[0].MultiplyPoint({0.5f, 0, 0}), bar.upper->node().TransformPoint({0.5f, 0, 0}),
             "a point of the upper half");
  ExpectNear(list.bonePalette[1].MultiplyPoint({2, 0.2f, 0}), bar.lower->node().TransformPoint({1, 0.2f, 0}),
             "the bar's end on the turned lower bone");

  builder.Build(list, 1.0f, {}, &e.liveComponents(), nullptr);
  EXPECT_EQ(list.bonePalette.size(), 2u) << "each frame's list holds that frame's palettes alone";
}

// Slides its node along x in the physics steps, drawn between them.
class StepSlider : public Component {
 public:
  void OnEnable() override { drawn_.Set(&node(), true); }
  void OnDisable() override { drawn_.Set(nullptr, false); }
  void FixedUpdate() override { node().position(node().position() + Vec3(6 * Time::fixedDeltaTime(), 0, 0)); }

 private:
  InterpolatedNode drawn_;
};

Vec3 DrawnPosition(const MotionInterpolation& motion, const Node& n) {
  Vec3 shift;
  Quat turn;
  motion.DrawOffset(n, shift, turn);
  return shift + turn * n.position();
}

TEST(SkinnedRenderList, BonesOfACharacterMovedInThePhysicsStepsAreDrawnWhereItIsDrawn) {
  Engine e;
  auto& motion = e.AddModule(std::make_unique<MotionInterpolation>());
  e.CreateObject("Eye").AddComponent<Camera>();
  SceneObject& character = e.CreateObject("Character");
  character.AddComponent<StepSlider>();
  SkinnedBar bar = AddSkinnedBar(e, {}, {});
  bar.upper->node().SetParent(&character.node(), false);
  // The lower bone moves in the steps on its own as well, as a ragdoll's bones do.
  bar.lower->AddComponent<StepSlider>();
  // A plain mesh on the lower bone is drawn at that bone's drawn pose.
  auto& marker = bar.lower->AddComponent<MeshRenderer>();
  marker.mesh(Mesh::Primitive("cube"));
  for (int i = 0; i < 3; ++i) e.Frame(1.0f / 60.0f);
  motion.Prepare(e.clock());

  RenderList list;
  RenderListBuilder().Build(list, 1.0f, {}, &e.liveComponents(), &motion);

  const auto cube = DrawsOf(list, list.views[0], marker.mesh().get());
  ASSERT_EQ(cube.size(), 1u);
  const Vec3 drawnLower = cube[0]->model.MultiplyPoint({});
  ASSERT_GT((drawnLower - bar.lower->node().position()).magnitude(), 0.01f)
      << "the frame falls between two steps, so drawn and simulated poses differ";
  ASSERT_EQ(list.bonePalette.size(), 2u);
  ExpectNear(list.bonePalette[1].MultiplyPoint({1, 0, 0}), drawnLower, "the lower bone's origin, as drawn");
  ExpectNear(list.bonePalette[0].MultiplyPoint({}), DrawnPosition(motion, bar.upper->node()),
             "the upper bone's origin, as drawn");
}

TEST(SkinnedRenderList, WhatCannotBeSkinnedDrawsUnskinnedAtItsNode) {
  auto tooMany = SkinnedBarMesh();
  tooMany->bindPoses.resize(kMaxSkinBones + 1);
  auto unweighted = SkinnedBarMesh();
  unweighted->boneWeights.clear();
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    bool skinned;
  };
  const Case cases[] = {
      {"a mesh within the palette's bones", SkinnedBarMesh(), true},
      {"more bones than a palette holds", tooMany, false},
      {"no bone weights", unweighted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    e.CreateObject("Eye").AddComponent<Camera>();
    AddSkinnedBar(e, {}, {5, 0, 0}, c.mesh);
    RenderList list;
    RenderListBuilder().Build(list, 1.0f, {}, &e.liveComponents(), nullptr);
    const auto draws = DrawsOf(list, list.views[0], c.mesh.get());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->boneCount > 0, c.skinned);
    EXPECT_EQ(list.bonePalette.size(), c.skinned ? c.mesh->bindPoses.size() : 0u);
    ExpectNear(draws[0]->model.MultiplyPoint({}), {5, 0, 0}, "the fallback is the renderer's node");
  }
}

TEST(SkinnedRenderList, ABoneThatIsGoneLeavesItsVerticesAtTheRenderersNode) {
  Engine e;
  e.CreateObject("Eye").AddComponent<Camera>();
  SkinnedBar bar = AddSkinnedBar(e, {0, 3, 0}, {5, 0, 0});
  bar.renderer->bones({Ref<Node>(bar.upper->node())});  // Lower left out
  SkinnedBar other = AddSkinnedBar(e, {0, 3, 0}, {-5, 0, 0});
  e.Destroy(*other.lower);
  // A disabled renderer has no palette: the other bar's comes right after the first's.
  SkinnedBar hidden = AddSkinnedBar(e, {}, {});
  hidden.renderer->enabled(false);

  RenderList list;
  RenderListBuilder().Build(list, 1.0f, {}, &e.liveComponents(), nullptr);

  ASSERT_EQ(list.bonePalette.size(), 4u);
  ExpectNear(list.bonePalette[0].MultiplyPoint({0.5f, 0, 0}), {0.5f, 3, 0}, "the bone still there");
  ExpectNear(list.bonePalette[1].MultiplyPoint({2, 0, 0}), {7, 0, 0}, "a bone left out of the list");
  ExpectNear(list.bonePalette[3].MultiplyPoint({2, 0, 0}), {-3, 0, 0}, "a destroyed bone");
}

TEST(SkinnedRenderList, GlassSkinIsSortedByItsRootBone) {
  Engine e;
  e.CreateObject("Eye").AddComponent<Camera>();
  auto glass = std::make_shared<Material>();
  glass->transparent(true);
  // The far bar's node stands close to the eye, the near bar's far away: their bones say otherwise.
  SkinnedBar nearBar = AddSkinnedBar(e, {0, 0, 5}, {0, 0, 90});
  SkinnedBar farBar = AddSkinnedBar(e, {0, 0, 30}, {0, 0, 1});
  nearBar.renderer->sharedMaterial(glass);
  farBar.renderer->sharedMaterial(glass);

  RenderList list;
  RenderListBuilder().Build(list, 1.0f, {}, &e.liveComponents(), nullptr);

  const RenderView& view = list.views[0];
  ASSERT_EQ(view.transparentCount, 2u);
  const MeshDraw& first = list.draws[view.firstOpaque + view.opaqueCount];
  EXPECT_EQ(first.mesh, farBar.renderer->mesh().get()) << "far to near";
  EXPECT_NEAR(first.distance, 30.0f * 30.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
