// Collecting a frame's render list from the scene, without a window: which cameras
// make views and in what order, what each view's culling mask lets through, how
// transparent draws are ordered, and the vertices lines and particles become.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderListBuilder.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {

// Each test fills an Engine of its own, hands its live components to RenderListBuilder and reads
// back the flat arrays of the RenderList. A view holds no draws itself: it gives a first index and
// counts into the shared draws, opaque ones first and transparent ones right after. Effects point
// into the shared effectVertices in the same way. The scene must be complete before Build, and the
// expected counts and positions follow from the objects created, so another object in a scene
// changes them.
std::shared_ptr<Material> Glass() {
  auto m = std::make_shared<Material>();
  m->transparent(true);
  return m;
}

// With no material given the renderer is left without one, which is how the test reaches the
// builder's default material.
SceneObject& Cube(Engine& e, const char* name, Vec3 at, std::shared_ptr<Material> material = nullptr, int layer = 0) {
  SceneObject& o = e.CreateObject(name);
  o.node().position(at);
  o.layer(layer);
  auto& r = o.AddComponent<MeshRenderer>();
  r.mesh(Mesh::Primitive("cube"));
  if (material) r.sharedMaterial(std::move(material));
  return o;
}

// The background colour doubles as a tag: the tests tell by it which camera a view came from.
Camera& AddCamera(Engine& e, const char* name, float depth, Color background) {
  SceneObject& o = e.CreateObject(name);
  auto& c = o.AddComponent<Camera>();
  c.depth(depth);
  c.backgroundColor(background);
  return c;
}

TEST(RenderList, ViewsComeByDepthWithWhatTheirMaskLetsThroughAndGlassFarToNear) {
  Engine e;
  // Created first but with the highest depth, so views in creation order would fail.
  Camera& overlay = AddCamera(e, "Overlay", 2, Color(0, 0, 1));
  // Its depth lies between the other two, so if a disabled camera made a view it would turn up as
  // views[1].
  AddCamera(e, "Off", 0, Color(1, 1, 1)).enabled(false);
  AddCamera(e, "Back", -1, Color(1, 0, 0));
  // Every bit but bit 3 is set: a cube on layer 3 is dropped from this view and those on layer 0
  // stay.
  overlay.cullingMask(~LayerMask(1u << 3));
  Cube(e, "Plain", {0, 0, 5});
  Cube(e, "Hidden from the overlay", {1, 0, 5}, nullptr, 3);
  auto glass = Glass();
  // Made in the order 2, 40, 10, which is sorted neither forwards nor backwards, so only a real
  // sort gives 40, 10, 2.
  Cube(e, "Near glass", {0, 0, 2}, glass);
  Cube(e, "Far glass", {0, 0, 40}, glass);
  Cube(e, "Middle glass", {0, 0, 10}, glass);

  SceneObject& sun = e.CreateObject("Sun");
  // A quarter turn about x takes the forward axis from +z to -y.
  sun.node().rotation(Quat::Euler(90, 0, 0));
  sun.AddComponent<Light>().intensity(0.5f);
  RenderSettings settings;
  settings.fog = true;
  settings.fogColor = Color(1, 0, 1);
  settings.fogEndDistance = 40;

  RenderList list;
  RenderListBuilder builder;
  builder.Build(list, 1.5f, settings, &e.liveComponents(), nullptr);

  ASSERT_EQ(list.views.size(), 2u);
  EXPECT_EQ(list.views[0].background, Color(1, 0, 0));
  EXPECT_EQ(list.views[1].background, Color(0, 0, 1));
  // Each draw by where its cube stands: 100 x + z.
  auto places = [&](std::uint32_t first, std::uint32_t count) {
    std::vector<float> out;
    for (std::uint32_t i = first; i < first + count; ++i) {
      // Elements 12 and 14 are the matrix's x and z translation: the cube at (1, 0, 5) gives 105.
      out.push_back(list.draws[i].model.m[12] * 100 + list.draws[i].model.m[14]);
    }
    return out;
  };
  const RenderView& back = list.views[0];
  EXPECT_EQ(places(back.firstOpaque, back.opaqueCount), (std::vector<float>{5, 105}));
  EXPECT_EQ(places(back.firstOpaque + back.opaqueCount, back.transparentCount), (std::vector<float>{40, 10, 2}));
  const RenderView& top = list.views[1];
  EXPECT_EQ(places(top.firstOpaque, top.opaqueCount), (std::vector<float>{5}));
  EXPECT_EQ(top.transparentCount, 3u);
  for (const MeshDraw& d : list.draws) EXPECT_NE(d.material, nullptr) << "no material draws the default one";
  // One light and one fog for every view.
  EXPECT_TRUE(list.fog);
  EXPECT_EQ(list.fogColor, Color(1, 0, 1));
  EXPECT_EQ(list.fogEnd, 40.0f);
  EXPECT_NEAR(list.lightDirection.y, -1.0f, 1e-5f) << "the sun shines down its forward axis";
  // The intensity of 0.5 scales all four channels, alpha included.
  EXPECT_EQ(list.lightColor, Color(0.5f, 0.5f, 0.5f, 0.5f));

  // Built again, the list holds this frame alone.
  builder.Build(list, 1.5f, settings, &e.liveComponents(), nullptr);
  EXPECT_EQ(list.views.size(), 2u);
  // Five draws for Back (two opaque, three glass) and four for Overlay; a list not emptied first
  // would hold 18.
  EXPECT_EQ(list.draws.size(), 9u);
}

TEST(RenderList, LinesBecomeStripsAndParticlesQuadsInTheirTexture) {
  Engine e;
  AddCamera(e, "Eye", 0, Color::black());
  SceneObject& rope = e.CreateObject("Rope");
  auto& line = rope.AddComponent<LineRenderer>();
  line.SetPositions({{0, 0, 5}, {1, 0, 5}, {2, 1, 5}});
  e.CreateObject("Dot").AddComponent<LineRenderer>().SetPositions({{0, 0, 5}});
  auto& steam = e.CreateObject("Steam").AddComponent<ParticleSystem>();
  // Each particle becomes two triangles of three vertices, so four give the 24 expected below.
  steam.Emit(4);
  auto textured = std::make_shared<Material>();
  auto texture = std::make_shared<TextureData>();
  // The texture stays empty, as the test only compares its address.
  textured->mainTexture(texture);
  auto& sparks = e.CreateObject("Sparks").AddComponent<ParticleSystem>();
  sparks.sharedMaterial(textured);
  sparks.Emit(1);

  RenderList list;
  RenderListBuilder().Build(list, 1.0f, {}, &e.liveComponents(), nullptr);

  ASSERT_EQ(list.views.size(), 1u);
  ASSERT_EQ(list.views[0].effectCount, 3u) << "a line of one point draws nothing";
  const EffectDraw& strip = list.effects[0];
  EXPECT_EQ(strip.shape, EffectDraw::Shape::Strip);
  // Two vertices for each of the rope's three points.
  EXPECT_EQ(strip.vertexCount, 6u);
  EXPECT_EQ(strip.texture, nullptr);
  const EffectDraw& quads = list.effects[1];
  EXPECT_EQ(quads.shape, EffectDraw::Shape::Triangles);
  // The strip's vertices fill 0 to 5 of the shared array, so the quads start at 6.
  EXPECT_EQ(quads.firstVertex, 6u);
  EXPECT_EQ(quads.vertexCount, 24u);
  EXPECT_TRUE(quads.round) << "untextured particles are soft discs";
  const EffectDraw& textures = list.effects[2];
  EXPECT_EQ(textures.texture, texture.get());
  EXPECT_FALSE(textures.round);
  EXPECT_EQ(list.effectVertices.size(), 6u + 24u + 6u);
  // The strip's two sides straddle each point, half the line's width off it.
  const float half = line.startWidth() * line.widthMultiplier() * 0.5f;
  // Vertices 0 and 1 both belong to the first point; only their distance from it is checked, not
  // which side each is on.
  EXPECT_NEAR((list.effectVertices[0].position - Vec3{0, 0, 5}).magnitude(), half, 1e-5f);
  EXPECT_NEAR((list.effectVertices[1].position - Vec3{0, 0, 5}).magnitude(), half, 1e-5f);
}

}  // namespace
}  // namespace engine
