// Texture scrolling on a renderer's own material, with the headless renderer's data.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "game/presentation/TextureDisplacement.h"
#include "tests/support/TestWorld.h"

// Checks that a scrolling component moves the texture offset of one renderer's material by its
// displacement times game time. The fixture writes a material file that two renderers can share,
// so a test can tell a private copy from the shared original. Each test boots a scene, runs it for
// a set time and reads the offsets back.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);

namespace {

using engine::Vec2;

class TextureDisplacementTest : public ::testing::Test {
 protected:
  TextureDisplacementTest() {
    engine::RegisterRenderComponents(world.registry());
    RegisterPresentationComponents(world.registry());
    // The offset starts at 0.1 rather than zero, so the results show that scrolling adds to the
    // material's own value.
    world.WriteFile("assets/materials/Water.json", R"({"shader": "Unlit", "mainTextureOffset": [0.1, 0]})");
  }
  engine::MeshRenderer& Renderer(const char* name) {
    return *world.engine().FindObject(name)->GetComponent<engine::MeshRenderer>();
  }
  testing_support::TestWorld world;
};

TEST_F(TextureDisplacementTest, ScrollsItsRendererOwnMaterialOnlyByDisplacementTimesFrameTime) {
  world.Scene("Lake", R"({"objects": [
    {"name": "River", "components": [{"type": "MeshRenderer", "material": "materials/Water"},
                                     {"type": "TextureDisplacement", "target": "River", "displacement": [0.5, -0.25]}]},
    {"name": "Pond", "components": [{"type": "MeshRenderer", "material": "materials/Water"}]}
  ]})");
  world.engine().Boot("Lake");
  const auto shared = Renderer("Pond").sharedMaterial();
  // Everything after this compares the copy with the original, so the test stops here if both
  // renderers hold the same material.
  ASSERT_NE(Renderer("River").material(), shared) << "the river scrolls a copy of its own";

  world.RunFor(1.0f);
  const Vec2 scrolled = Renderer("River").material()->mainTextureOffset();
  // After one second x is 0.1 + 0.5 * 1 = 0.6 and y is 0 - 0.25 * 1 = -0.25.
  EXPECT_NEAR(scrolled.x, 0.6f, 1e-4f);
  EXPECT_NEAR(scrolled.y, -0.25f, 1e-4f);
  EXPECT_EQ(shared->mainTextureOffset(), (Vec2{0.1f, 0})) << "the shared material stays still";
  EXPECT_EQ(Renderer("Pond").material()->mainTextureOffset(), (Vec2{0.1f, 0}));

  // Frames keep running at time scale zero, but their game time is zero, so the displacement adds
  // nothing.
  engine::Time::timeScale(0);
  world.RunFor(0.5f);
  EXPECT_EQ(Renderer("River").material()->mainTextureOffset(), scrolled) << "game time stopped, so does the water";
}

// Belt has a renderer on its own object and scrolls to 1 * 0.5 = 0.5, while Ghost has neither a
// target nor a renderer and must be named in the log. The capture opens before the boot so that
// the message is caught however early it comes.
TEST_F(TextureDisplacementTest, WithoutATargetScrollsItsOwnObjectsRendererOrSaysItHasNone) {
  engine::LogCapture log;
  world.Scene("Bare", R"({"objects": [
    {"name": "Belt", "components": [{"type": "MeshRenderer"}, {"type": "TextureDisplacement", "displacement": [1, 0]}]},
    {"name": "Ghost", "components": [{"type": "TextureDisplacement", "displacement": [1, 0]}]}
  ]})");
  world.engine().Boot("Bare");
  world.RunFor(0.5f);
  EXPECT_NEAR(Renderer("Belt").material()->mainTextureOffset().x, 0.5f, 1e-4f);
  EXPECT_TRUE(log.Contains("TextureDisplacement on 'Ghost' has no mesh renderer to scroll"));
}

}  // namespace
