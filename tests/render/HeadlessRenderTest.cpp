// The renderer's components without a window: material instances, particle
// simulation, camera projections, mesh content and headless captures.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// Exercises materials, meshes, particles, cameras and scene settings on their data alone, with a
// RenderModule that is given no surface to draw on. The constructor registers the component types
// and adds the module, so both are in place before a test boots a scene that names them. Tests
// that use content write it first, call Boot to turn it into objects, then look components up and
// inspect them, stepping the world where time matters. Worlds are built inside the tests, so
// engine objects are not carried from one to the next.
struct HeadlessWorld : testing_support::TestWorld {
  HeadlessWorld() {
    RegisterRenderComponents(registry());
    engine().AddModule(std::make_unique<RenderModule>());
  }
};

TEST(Materials, OwnInstanceOnFirstWriteLeavesOtherRenderersTheirColours) {
  HeadlessWorld w;
  w.WriteFile("assets/materials/Skin.json", R"({"color": [1, 0, 0], "emission": [0.1, 0.1, 0.1]})");
  // Skin is named by both slots of A and by B, so sharing is checked within one renderer and
  // between two renderer types.
  w.Scene("Two", R"({"objects": [
    {"name": "A", "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule",
                                  "materials": ["materials/Skin", "materials/Skin"]}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "materials/Skin"}]}]})");
  w.engine().Boot("Two");
  auto* a = w.engine().FindObject("A")->GetComponent<SkinnedMeshRenderer>();
  auto* b = w.engine().FindObject("B")->GetComponent<MeshRenderer>();
  ASSERT_EQ(a->materialCount(), 2);
  // One asset, shared by every slot that names it.
  EXPECT_EQ(a->sharedMaterial().get(), b->sharedMaterial().get());
  EXPECT_EQ(a->GetSharedMaterial(1).get(), b->sharedMaterial().get());

  // The first material() call copies slot 0's asset for A alone. The writes below go to that copy,
  // so B and A's slot 1 must still read the values from Skin.json.
  const auto& own = a->material();
  EXPECT_NE(own.get(), b->sharedMaterial().get());
  EXPECT_EQ(own.get(), a->material().get()) << "copied once, then kept";
  own->SetColor("_Color", Color(0, 0, 1));
  own->SetColor("_Emission", Color(1, 1, 1));
  own->SetTextureOffset("_MainTex", {0.25f, 0.5f});
  EXPECT_EQ(a->material()->GetColor("_Color"), Color(0, 0, 1));
  EXPECT_EQ(a->material()->GetTextureOffset("_MainTex"), (Vec2{0.25f, 0.5f}));
  EXPECT_EQ(b->sharedMaterial()->GetColor("_Color"), Color(1, 0, 0));
  EXPECT_EQ(b->sharedMaterial()->GetColor("_Emission"), Color(0.1f, 0.1f, 0.1f));
  EXPECT_EQ(b->sharedMaterial()->GetTextureOffset("_MainTex"), (Vec2{0, 0}));
  EXPECT_EQ(a->GetSharedMaterial(1).get(), b->sharedMaterial().get()) << "slot 1 was not written";

  // A shared write reaches everyone that shares it.
  b->sharedMaterial()->SetColor("_Color", Color(0, 1, 0));
  EXPECT_EQ(a->GetSharedMaterial(1)->GetColor("_Color"), Color(0, 1, 0));
  // Slot 0 was split from the asset before the shared write, so it stays blue while slot 1 turns
  // green.
  EXPECT_EQ(a->material()->GetColor("_Color"), Color(0, 0, 1));
}

TEST(Materials, BadMaterialAndMeshContentNameFileObjectAndField) {
  struct Case {
    const char* component;
    const char* message;
  };
  // Each message is a fragment looked for in the error text, so the wording around it may change
  // without breaking the test.
  const Case cases[] = {
      {R"({"type": "MeshRenderer", "mesh": "teapot"})", "no mesh 'teapot'"},
      {R"({"type": "MeshRenderer", "mesh": "Broken"})", "\"indices\" holds 7, which is not one of the 3 vertices"},
      {R"({"type": "MeshRenderer", "material": {"shader": "Toon"}})", "unknown shader 'Toon'"},
      {R"({"type": "MeshRenderer", "material": {"colour": [1, 0, 0]}})", "unknown field"},
      {R"({"type": "MeshRenderer", "material": "materials/Missing"})", "no asset 'materials/Missing'"},
  };
  for (const auto& c : cases) {
    // A new world for each case keeps a boot that threw halfway from affecting the next one.
    HeadlessWorld w;
    // Three vertices allow indices 0 to 2, so 7 is out of range. The file is written for every
    // case, but only the one with mesh Broken names it.
    w.WriteFile("meshes/Broken.json", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1, 7]})");
    w.Scene("Bad", std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}");
    try {
      w.engine().Boot("Bad");
      ADD_FAILURE() << "no error for " << c.component;
    } catch (const ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
      EXPECT_NE(what.find("Thing"), std::string::npos) << what;
    }
  }
}

TEST(Meshes, FileMeshLoadsWithSubmeshesAndBoneWeights) {
  HeadlessWorld w;
  // A unit square cut into two triangles, one per submesh, with one boneWeights entry per vertex.
  // No normals are given, so they have to be computed: for 0, 2, 1 the edges (1,1,0) x (1,0,0)
  // give (0,0,-1), and 0, 3, 2 gives the same.
  w.WriteFile("meshes/Flag.json", R"({
    "vertices": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]], "uvs": [[0,0],[1,0],[1,1],[0,1]],
    "submeshes": [[0, 2, 1], [0, 3, 2]],
    "bones": ["Root", "Tip"],
    "boneWeights": [{"bones": [0], "weights": [1]}, {"bones": [0, 1], "weights": [0.5, 0.5]},
                    {"bones": [1], "weights": [1]}, {"bones": [1], "weights": [1]}]})");
  w.Scene("S", R"({"objects": [{"name": "Flag", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Flag"}]},
                                {"name": "Other", "components": [{"type": "MeshRenderer", "mesh": "Flag"}]}]})");
  w.engine().Boot("S");
  const auto& mesh = w.engine().FindObject("Flag")->GetComponent<SkinnedMeshRenderer>()->sharedMesh();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(w.engine().FindObject("Other")->GetComponent<MeshRenderer>()->mesh(), mesh) << "read once, shared";
  EXPECT_EQ(mesh->submeshes.size(), 2u);
  EXPECT_EQ(mesh->boneNames, (std::vector<std::string>{"Root", "Tip"}));
  // Vertex 1 is split evenly between Root and Tip; this is Tip's half.
  EXPECT_FLOAT_EQ(mesh->boneWeights[1].weights[1], 0.5f);
  // Normals made from the triangles' winding: these face -z, towards a camera in front.
  EXPECT_NEAR(mesh->normals[0].z, -1.0f, 1e-5f);
}

TEST(Particles, BurstsLiveTheirLifetimeThenTheEffectStopsAndRemovesItself) {
  HeadlessWorld w;
  // With an emission rate of 0 the burst of 12 is the only source, so the particle count is exact.
  w.Template("Puff", R"({"name": "Puff", "components": [{"type": "ParticleSystem", "loop": false, "duration": 0.5,
    "emissionRate": 0, "bursts": [{"time": 0, "count": 12}], "startLifetime": 1, "startSpeed": 2,
    "gravityModifier": 1, "shape": "Sphere", "startSize": 1, "endSize": 0, "startColor": [1, 1, 1, 1],
    "endColor": [1, 0, 0, 0], "stopAction": "Destroy"}]})");
  w.Scene("S", R"({"objects": []})");
  w.engine().Boot("S");
  SceneObject& puff = w.engine().Instantiate("Puff", {0, 10, 0});
  // The effect destroys itself during the test. A Ref reads as false once its target is gone,
  // where a raw pointer would dangle.
  Ref<ParticleSystem> ps(puff.GetComponent<ParticleSystem>());
  EXPECT_TRUE(ps->isPlaying());
  w.Step(1);
  EXPECT_EQ(ps->particleCount(), 12);
  w.RunFor(0.5f);
  // Halfway through their life: half size, half way to red and transparent; falling.
  const auto& p = ps->particles()[0];
  // Size runs from 1 to 0 over a lifetime of 1 second, so the fraction lived equals the age: at
  // age 0.5 the size is 0.5. Green fades from 1 to 0 in the same way.
  EXPECT_NEAR(ps->SizeAt(p), 1 - p.age, 1e-5f);
  EXPECT_NEAR(ps->ColorAt(p).g, 1 - p.age, 1e-5f);
  // A particle thrown straight up starts at 2, the fastest possible climb. After at least 0.45
  // seconds of gravity it is below 2 - 4.41 = -2.41, so the bound holds whichever way the sphere
  // sent this one.
  EXPECT_LT(p.velocity.y, 2.0f - 9.81f * 0.45f);
  // The 0.5 second duration has passed, but the effect still counts as playing while its particles
  // live.
  EXPECT_TRUE(ps->isPlaying());
  w.RunFor(0.6f);
  EXPECT_FALSE(ps) << "the last particle died and its stop action destroyed it";
}

TEST(Particles, EveryRunSeedsItsEffectsAlike) {
  // Where the first particles start, in a run of its own.
  auto firstPositions = [] {
    HeadlessWorld w;
    w.Scene("S", R"({"objects": [{"name": "Sparks", "components": [{"type": "ParticleSystem",
      "emissionRate": 60, "startLifetime": 1, "shapeRadius": 2}]}]})");
    w.engine().Boot("S");
    w.Step(10);
    std::vector<Vec3> out;
    for (const auto& p : w.engine().FindObject("Sparks")->GetComponent<ParticleSystem>()->particles()) {
      out.push_back(p.position);
    }
    return out;
  };
  const std::vector<Vec3> first = firstPositions();
  // Two empty lists would compare equal, so the test first makes sure there are particles to
  // compare.
  ASSERT_GT(first.size(), 3u);
  // The second call builds a whole new world. The positions must match exactly, which they would
  // not if random numbers carried on from the first run.
  EXPECT_EQ(firstPositions(), first);
}

TEST(Particles, EmissionRateLoopsAndStopLetsParticlesDie) {
  HeadlessWorld w;
  w.Scene("S", R"({"objects": [{"name": "Steam", "components": [{"type": "ParticleSystem",
    "emissionRate": 30, "startLifetime": 0.5, "duration": 1, "loop": true}]}]})");
  w.engine().Boot("S");
  auto* ps = w.engine().FindObject("Steam")->GetComponent<ParticleSystem>();
  // Two seconds is twice the duration, so an effect that did not loop would have stopped emitting
  // by now.
  w.RunFor(2.0f);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(ps->particleCount(), 15, 1);  // 30 per second, each lives half a second
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  // Stop ends emission but does not clear what is already in the air, so particles are still there
  // a step later.
  w.Step(1);
  EXPECT_GT(ps->particleCount(), 0);
  // 0.6 seconds outlasts the 0.5 second lifetime, so even a particle born just before Stop is
  // gone.
  w.RunFor(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
}

TEST(Cameras, MainCameraAndScreenPointsRoundTrip) {
  HeadlessWorld w;
  // The screen gives the camera its size in pixels; 800 by 600 puts the centre at (400, 300).
  w.engine().AddModule(std::make_unique<Screen>(800, 600));
  // Side is active but not main, and Off is main but inactive. Only Eye is both, so main() has to
  // check the two conditions together.
  w.Scene("S", R"({"objects": [
    {"name": "Side", "components": [{"type": "Camera"}]},
    {"name": "Off", "active": false, "components": [{"type": "Camera", "main": true}]},
    {"name": "Eye", "position": [1, 2, -10], "rotation": [10, 30, 0],
     "components": [{"type": "Camera", "main": true, "fieldOfView": 50}]}]})");
  w.engine().Boot("S");
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->sceneObject().name(), "Eye");
  // The centre of the screen looks straight ahead.
  const ScreenRay centre = cam->ScreenPointToRay({400, 300, 0});
  EXPECT_NEAR(Vec3::Dot(centre.direction, cam->node().forward()), 1.0f, 1e-5f);
  for (const Vec3 world : {Vec3{0, 0, 0}, Vec3{3, -1, 5}, Vec3{-2, 4, 1}}) {
    const Vec3 s = cam->WorldToScreenPoint(world);
    const ScreenRay r = cam->ScreenPointToRay(s);
    const Vec3 toWorld = (world - r.origin).normalized();
    // Both directions have unit length, so a dot product of 1 means the ray passes through the
    // original point.
    EXPECT_NEAR(Vec3::Dot(toWorld, r.direction), 1.0f, 1e-4f);
    // The screen point's z carries the depth. Without it x and y would fix only a ray, not the one
    // point on it.
    const Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR((back - world).magnitude(), 0.0f, 1e-3f);
  }
  // Up and right in the world are up and right on the screen.
  cam->node().rotation(Quat::identity());
  // With no rotation the camera looks along +z, so this point straight ahead is the reference for
  // the two offset points at the same depth.
  const Vec3 c = cam->WorldToScreenPoint(cam->node().position() + Vec3{0, 0, 5});
  EXPECT_GT(cam->WorldToScreenPoint(cam->node().position() + Vec3{1, 1, 5}).x, c.x);
  EXPECT_GT(cam->WorldToScreenPoint(cam->node().position() + Vec3{1, 1, 5}).y, c.y);
}

TEST(SceneRenderSettings, ASceneSetsTheFogOfItsEnginesRenderModuleAndTheNextRunStartsClear) {
  {
    HeadlessWorld foggy;
    foggy.Scene("S", R"({"objects": [{"name": "Settings", "components": [{"type": "SceneRenderSettings",
        "fog": true, "fogColor": [1, 0, 1], "fogEndDistance": 40, "ambientLight": [0.1, 0.2, 0.3]}]}]})");
    foggy.engine().Boot("S");
    const RenderSettings& s = foggy.engine().GetModule<RenderModule>()->settings();
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogColor, Color(1, 0, 1));
    EXPECT_EQ(s.fogEndDistance, 40.0f);
    // The scene does not name this field, so it keeps its default.
    EXPECT_EQ(s.fogStartDistance, 0.0f);
    EXPECT_EQ(s.ambientLight, Color(0.1f, 0.2f, 0.3f));
  }
  // Built after the foggy world has been destroyed; fog settings kept anywhere that outlives the
  // engine would show up here.
  HeadlessWorld clear;
  clear.Scene("S", R"({"objects": []})");
  clear.engine().Boot("S");
  EXPECT_FALSE(clear.engine().GetModule<RenderModule>()->settings().fog);
}

TEST(HeadlessCapture, WritesNothingAndSaysSo) {
  HeadlessWorld w;
  // Must exist before the capture call so that it catches the line logged there.
  LogCapture log;
  const auto path = w.root() / "shot.png";
  EXPECT_FALSE(ScreenCapture::CaptureScreenshot(path.string(), 2));
  // A capture is written with a later frame, so the world runs on before the file is looked for;
  // checking at once would prove nothing.
  w.Step(2);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(log.Contains("screen capture: headless run, no screenshot written to " + path.string()));
}

}  // namespace
}  // namespace engine
