// Level skins on a real engine and content loader: the palette drawn from the
// seeded random source sets the fog, the sky and the follow camera's background;
// each group of elements wears one material of its key's set.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/assets/GltfImporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "game/presentation/CameraSubject.h"
#include "game/presentation/LevelSkin.h"
#include "game/presentation/LevelSkinElement.h"
#include "tests/support/TestWorld.h"

// Plays scenes with a LevelSkin on a real engine and checks where the drawn palette ends up: in
// the render settings, on lights and cameras, and on mesh materials. The fixture registers the
// component types and writes three palette files, and single tests add further palettes of their
// own. Play seeds the random source, boots the scene and runs one frame; the checks then read the
// render module, the named components and LevelSkin::instance. Each boot replaces the scene, so
// components and materials have to be looked up again after every Play.
void RegisterPresentationComponents(engine::ComponentRegistry& registry);

namespace {

using engine::Color;

// The player as the skin sees it: something the follow camera follows.
class StandInPlayer : public engine::Component, public CameraSubject {
 public:
  engine::Node& FollowedNode() override { return node(); }
  engine::Node& WatchedWhenDead() override { return node(); }
  bool LiesDead() const override { return false; }
  bool TakesFingerLook() const override { return false; }
  // Hands out a reference to the member below, so it is valid as long as the component is.
  engine::Event<int>& DamageReceived() override { return damage; }
  engine::Event<int> damage;
};

class LevelSkinTest : public ::testing::Test {
 protected:
  LevelSkinTest() {
    engine::RegisterRenderComponents(world.registry());
    RegisterPresentationComponents(world.registry());
    world.registry().Register<StandInPlayer>();
    // The engine takes ownership of the module; this pointer only observes it and stays good
    // across boots for as long as the world lives.
    render = &world.engine().AddModule(std::make_unique<engine::RenderModule>());
    // Dusk fills in every colour of the look, while Noon and Frost leave out the upper sky, the
    // sun and both ambient colours.
    world.WriteFile("assets/palettes/Dusk.json", R"({"name": "Dusk", "fogColor": [0.9, 0.6, 0.4, 1],
      "skyColor": [0.95, 0.7, 0.5, 1], "skyTopColor": [0.2, 0.2, 0.4, 1],
      "sunColor": [1, 0.8, 0.6, 1], "ambientLight": [0.5, 0.4, 0.5, 1], "groundAmbient": [0.3, 0.2, 0.2, 1],
      "materials": [{"key": "stone", "materials": [{"color": [0.5, 0.4, 0.3]}]}]})");
    // Noon has a set for stone only; the last test depends on it having none for wood.
    world.WriteFile("assets/palettes/Noon.json", R"({"name": "Noon", "fogColor": [0.7, 0.8, 0.9, 1],
      "skyColor": [0.6, 0.8, 1, 1], "materials": [{"key": "stone", "materials": [{"color": [0.8, 0.8, 0.8]}]}]})");
    world.WriteFile("assets/palettes/Frost.json", R"({"name": "Frost", "fogColor": [0.8, 0.9, 1, 1],
      "skyColor": [0.85, 0.9, 1, 1], "materials": [{"key": "stone", "materials": [{"color": [0.9, 0.95, 1]}]}]})");
  }

  // Boots `scene` with the random source seeded, and runs its first frame.
  void Play(const std::string& scene, std::uint32_t seed) {
    // Seeding has to come before Boot, or the palette and material draws would continue from
    // wherever the previous play left the random source.
    world.engine().random().Seed(seed);
    world.engine().Boot(scene);
    world.Step();
  }
  // Both lookups are dereferenced unchecked: the object must exist in the current scene and carry
  // a Camera.
  engine::Camera& CameraOf(const char* name) {
    return *world.engine().FindObject(name)->GetComponent<engine::Camera>();
  }
  engine::MeshRenderer& Renderer(const char* name) {
    return *world.engine().FindObject(name)->GetComponent<engine::MeshRenderer>();
  }

  testing_support::TestWorld world;
  engine::RenderModule* render = nullptr;
};

// A fragment of an objects array, to be placed last because it ends without a comma. Only the
// first camera is driven by a CameraController; TowerCamera has none and shows which cameras the
// skin leaves alone.
constexpr const char* kRig = R"(
    {"name": "Rig", "components": [{"type": "CameraController", "cam": "Rig/Camera"}],
     "children": [{"name": "Camera", "components": [{"type": "Camera", "main": true, "backgroundColor": [0, 0, 0, 1]}]}]},
    {"name": "TowerCamera", "components": [{"type": "Camera", "backgroundColor": [0, 1, 0, 1]}]})";

// The scene's own look is created after the skin: the palette's still wins.
TEST_F(LevelSkinTest, ThePalettePutsItsFogSkyLightAndHorizonOnTheSceneAndTheFollowCamera) {
  // The text ends in a comma so that kRig can supply the last two objects before the closing
  // brackets.
  world.Scene("Level", std::string(R"({"objects": [
    {"name": "Level", "components": [{"type": "LevelSkin", "palettes": ["palettes/Dusk"]}]},
    {"name": "Environment", "components": [{"type": "SceneRenderSettings", "ambientLight": [0.1, 0.1, 0.1, 1],
                                            "fogColor": [0, 0, 0, 1]}]},
    {"name": "Player", "components": [{"type": "StandInPlayer"}]},
    {"name": "Sun", "components": [{"type": "Light", "color": [1, 1, 1, 1], "intensity": 0.9}]},)") +
                           kRig + "]}");
  Play("Level", 1);

  EXPECT_EQ(render->settings().fogColor, (Color{0.9f, 0.6f, 0.4f, 1}));
  // The names cross over here: the palette's skyTopColor becomes the renderer's skyColor, while
  // the palette's own skyColor goes to the follow camera as its background.
  EXPECT_EQ(render->settings().skyColor, (Color{0.2f, 0.2f, 0.4f, 1})) << "the sky overhead";
  EXPECT_EQ(CameraOf("Camera").backgroundColor(), (Color{0.95f, 0.7f, 0.5f, 1})) << "the horizon";
  EXPECT_EQ(CameraOf("TowerCamera").backgroundColor(), (Color{0, 1, 0, 1})) << "only the follow camera's";
  EXPECT_EQ(render->settings().ambientLight, (Color{0.5f, 0.4f, 0.5f, 1}));
  EXPECT_EQ(render->settings().groundAmbient, (Color{0.3f, 0.2f, 0.2f, 1}));
  const auto* sun = world.engine().FindObject("Sun")->GetComponent<engine::Light>();
  EXPECT_EQ(sun->color(), (Color{1, 0.8f, 0.6f, 1}));
  // The palette sets only the colour of the sun, so the scene's intensity has to come through
  // unchanged.
  EXPECT_FLOAT_EQ(sun->intensity(), 0.9f);
}

TEST_F(LevelSkinTest, WithoutAPlayerTheCamerasKeepTheirBackgroundAndWhatAPaletteLeavesOutStaysTheScenes) {
  world.Scene("Backdrop", std::string(R"({"objects": [
    {"name": "Level", "components": [{"type": "LevelSkin", "palettes": ["palettes/Noon"]}]},)") +
                              kRig + "]}");
  // Copied by value before the boot, because the live settings are about to be changed by the skin
  // and could no longer serve as the baseline.
  const engine::RenderSettings scene = render->settings();
  Play("Backdrop", 1);

  EXPECT_EQ(render->settings().fogColor, (Color{0.7f, 0.8f, 0.9f, 1}));
  // Noon gives a skyColor but no skyTopColor, and it is the latter that would land in this
  // setting.
  EXPECT_EQ(render->settings().skyColor, scene.skyColor);
  EXPECT_EQ(render->settings().ambientLight, scene.ambientLight);
  EXPECT_EQ(render->settings().groundAmbient, scene.groundAmbient);
  // Noon does have a horizon colour, but with no CameraSubject in the scene the rig's camera keeps
  // its own black.
  EXPECT_EQ(CameraOf("Camera").backgroundColor(), (Color{0, 0, 0, 1}));
}

TEST_F(LevelSkinTest, CamerasMadeWhileTheLevelRunsTakeItsHorizonShadedAsTheyAsk) {
  // The template's camera starts out blue, a colour no palette here contains, so the two outcomes
  // below cannot be confused.
  world.Template("LoseCamera", R"({"name": "LoseCamera", "components": [
    {"type": "Camera", "backgroundColor": [0, 0, 1, 1]}, {"type": "LevelSkinSky", "shade": 0.5}]})");
  world.Scene("Level", R"({"objects": [
    {"name": "Level", "components": [{"type": "LevelSkin", "palettes": ["palettes/Frost"]}]}]})");
  world.Scene("Menu", R"({"objects": [{"name": "Nothing"}]})");
  Play("Level", 1);
  // Created after the level's first frame, so the colour cannot come from the skin's start-up pass
  // and has to be picked up by the new camera.
  engine::Instantiate("LoseCamera");
  world.Step();
  // Half of Frost's skyColor: 0.85, 0.9 and 1 become 0.425, 0.45 and 0.5, while alpha stays at 1.
  EXPECT_EQ(CameraOf("LoseCamera").backgroundColor(), (Color{0.425f, 0.45f, 0.5f, 1}));

  // Menu has no LevelSkin, so this fails if the horizon of the level played before lingers after
  // its scene is gone.
  world.engine().Boot("Menu");
  engine::Instantiate("LoseCamera");
  world.Step();
  EXPECT_EQ(CameraOf("LoseCamera").backgroundColor(), (Color{0, 0, 1, 1})) << "no level, no skin: its own";
}

TEST_F(LevelSkinTest, EachPlayDrawsOneOfThePalettesFromTheSeededRandomSource) {
  world.Scene("Level", R"({"objects": [
    {"name": "Level", "components": [{"type": "LevelSkin", "palettes": ["palettes/Dusk", "palettes/Noon", "palettes/Frost"]}]}]})");
  std::set<std::string> seen;
  // The seeds are fixed, so the result is the same on every run. With an even draw from three, a
  // given palette would be missed in all forty only about once in ten million.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Play("Level", seed);
    // Kept as a string of its own, since the second Play boots the scene again and replaces the
    // skin this name is read from.
    const std::string first = LevelSkin::instance->palette()->name;
    seen.insert(first);
    Play("Level", seed);
    EXPECT_EQ(LevelSkin::instance->palette()->name, first) << "seed " << seed << " replays its palette";
    EXPECT_EQ(LevelSkin::instance->materialsDictionary().count("stone"), 1u);
  }
  // Comparing the whole set catches a draw whose range stops one short and so never reaches the
  // last palette.
  EXPECT_EQ(seen, (std::set<std::string>{"Dusk", "Noon", "Frost"})) << "every palette, the last one too, can come up";
}

// Two arches of the same key, each a group of three nested stones; a wooden door
// inside the first one; a keystone that always draws for itself.
constexpr const char* kArches = R"({"objects": [
  {"name": "Level", "components": [{"type": "LevelSkin", "palettes": ["palettes/Quarry"]}]},
  {"name": "ArchA", "components": [{"type": "MeshRenderer"}, {"type": "LevelSkinElement", "colorKey": "stone"}],
   "children": [
     {"name": "PostA", "components": [{"type": "MeshRenderer"}, {"type": "LevelSkinElement", "colorKey": "stone"}],
      "children": [{"name": "CapA", "components": [{"type": "MeshRenderer"}, {"type": "LevelSkinElement", "colorKey": "stone"}]}]},
     {"name": "Door", "components": [{"type": "MeshRenderer"}, {"type": "LevelSkinElement", "colorKey": "wood"}]},
     {"name": "Keystone", "components": [{"type": "MeshRenderer"},
                                         {"type": "LevelSkinElement", "colorKey": "stone", "forceSingle": true}]}]},
  {"name": "ArchB", "components": [{"type": "MeshRenderer"}, {"type": "LevelSkinElement", "colorKey": "stone"}],
   "children": [
     {"name": "PostB", "components": [{"type": "MeshRenderer"}, {"type": "LevelSkinElement", "colorKey": "stone"}],
      "children": [{"name": "CapB", "components": [{"type": "MeshRenderer"}, {"type": "LevelSkinElement", "colorKey": "stone"}]}]}]}
]})";

TEST_F(LevelSkinTest, EachGroupWearsOneMaterialOfItsKeyAndGroupsDrawApart) {
  world.WriteFile("assets/palettes/Quarry.json", R"({"materials": [
    {"key": "stone", "materials": [{"color": [1, 0, 0]}, {"color": [0, 1, 0]}, {"color": [0, 0, 1]}, {"color": [1, 1, 0]}]},
    {"key": "wood", "materials": [{"color": [0.5, 0.3, 0.1]}]}]})");
  world.Scene("Arches", kArches);
  // With four stone materials two independent draws still agree now and then, so a difference is
  // gathered over thirty seeds instead of being demanded of each one.
  bool archesDiffered = false, keystoneDiffered = false;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    Play("Arches", seed);
    const auto& stones = LevelSkin::instance->materialsDictionary().at("stone");
    const auto a = Renderer("ArchA").sharedMaterial(), b = Renderer("ArchB").sharedMaterial();
    // Stops the test at once if the arch wears something outside the stone set, as the comparisons
    // within its group would then prove nothing.
    ASSERT_NE(std::find(stones.begin(), stones.end(), a), stones.end()) << "seed " << seed;
    ASSERT_NE(std::find(stones.begin(), stones.end(), b), stones.end()) << "seed " << seed;
    // CapA hangs below PostA, not directly below the arch, so the group has to reach through
    // nested elements.
    for (const char* name : {"PostA", "CapA"}) EXPECT_EQ(Renderer(name).sharedMaterial(), a) << name;
    for (const char* name : {"PostB", "CapB"}) EXPECT_EQ(Renderer(name).sharedMaterial(), b) << name;
    // The wood set holds a single material, so the door's result is known for every seed.
    EXPECT_EQ(Renderer("Door").sharedMaterial(), LevelSkin::instance->materialsDictionary().at("wood")[0])
        << "an element of another key is no part of the stone group";
    const auto keystone = Renderer("Keystone").sharedMaterial();
    // The keystone still draws from the stone set; only the choice is its own, and it may happen
    // to match the arch.
    EXPECT_NE(std::find(stones.begin(), stones.end(), keystone), stones.end());
    archesDiffered |= a != b;
    keystoneDiffered |= keystone != a;
  }
  EXPECT_TRUE(archesDiffered) << "two groups of one key draw their materials apart";
  EXPECT_TRUE(keystoneDiffered) << "a forceSingle element keeps its own draw";

  // The scene of the last seed is still loaded here, so the group's links can be inspected
  // directly.
  auto* post = world.engine().FindObject("PostA")->GetComponent<LevelSkinElement>();
  auto* root = world.engine().FindObject("ArchA")->GetComponent<LevelSkinElement>();
  EXPECT_EQ(post->parent(), root);
  // The list is flat and kept at the root: CapA counts here although its nearest element above is
  // PostA.
  EXPECT_EQ(root->children().size(), 3u) << "itself and its two stones: not the door, not the keystone";
  // Asked through a member, the material is the one the group's root holds.
  EXPECT_EQ(post->material(), root->material());
}

TEST_F(LevelSkinTest, ASetOfOneMaterialAlwaysGivesItAndNamedSlotsTakeTheirOwnKeys) {
  world.WriteFile("assets/palettes/Quarry.json", R"({"materials": [
    {"key": "stone", "materials": [{"color": [0.6, 0.6, 0.6]}]}, {"key": "trim", "materials": [{"color": [0.9, 0.7, 0.1]}]}]})");
  // A prop of three submeshes as a model makes it: slots named by their materials.
  world.Scene("Prop", R"({"objects": [
    {"name": "Level", "components": [{"type": "LevelSkin", "palettes": ["palettes/Quarry"]}]},
    {"name": "Pillar", "components": [
      {"type": "MeshRenderer", "materials": [{"name": "Stone"}, {"name": "Accent"}, {"name": "Stone"}]},
      {"type": "LevelSkinElement", "colorKey": "stone", "slot": "Stone"},
      {"type": "LevelSkinElement", "colorKey": "trim", "slot": "Accent"}]}]})");
  // Any seed would do, because a set of one leaves nothing to chance.
  Play("Prop", 7);
  const auto& set = LevelSkin::instance->materialsDictionary();
  const engine::MeshRenderer& pillar = Renderer("Pillar");
  EXPECT_EQ(pillar.GetSharedMaterial(0), set.at("stone")[0]);
  EXPECT_EQ(pillar.GetSharedMaterial(1), set.at("trim")[0]);
  // Slots 0 and 2 share the name Stone, so a single element dresses both; matching only the first
  // slot of that name would fail here.
  EXPECT_EQ(pillar.GetSharedMaterial(2), set.at("stone")[0]);
}

TEST_F(LevelSkinTest, AModelPropIsDressedSlotBySlotByItsMaterialNames) {
  // The importers have to be in the library before the boot, which is when the scene's model is
  // loaded.
  engine::AddModelImporters(world.library());
  std::filesystem::create_directories(world.root() / "meshes");
  // The scene refers to the model only as "pillar", so the file has to lie under this world's own
  // root, not just in the repository's content.
  std::filesystem::copy_file(std::filesystem::path(TITANS_SOURCE_DIR) / "content/meshes/pillar.glb",
                             world.root() / "meshes/pillar.glb");
  world.WriteFile("assets/palettes/Quarry.json", R"({"materials": [
    {"key": "stone", "materials": [{"color": [0.6, 0.6, 0.6]}]}, {"key": "trim", "materials": [{"color": [0.9, 0.7, 0.1]}]}]})");
  world.Scene("Colonnade", R"({"objects": [
    {"name": "Level", "components": [{"type": "LevelSkin", "palettes": ["palettes/Quarry"]}]},
    {"name": "Pillar1", "model": "pillar", "components": [
      {"type": "LevelSkinElement", "colorKey": "stone", "target": "Pillar1/Pillar", "slot": "Stone"},
      {"type": "LevelSkinElement", "colorKey": "trim", "target": "Pillar1/Pillar", "slot": "Accent"}]}]})");
  Play("Colonnade", 3);
  const auto& set = LevelSkin::instance->materialsDictionary();
  // Pillar is the mesh node that comes with the model, below the scene's Pillar1; the elements sit
  // on Pillar1 and reach it through their target path.
  const engine::MeshRenderer& pillar = Renderer("Pillar");
  // Checked first and fatally, since the next lines read slots 0 and 1.
  ASSERT_EQ(pillar.materialCount(), 2);
  EXPECT_EQ(pillar.GetSharedMaterial(0), set.at("stone")[0]);
  EXPECT_EQ(pillar.GetSharedMaterial(1), set.at("trim")[0]);

  // The message lists the slots the model really has, in index order, which shows that the names
  // were read from the imported file.
  const std::string error = world.SceneError(R"({"objects": [{"name": "P", "model": "pillar", "components": [
      {"type": "LevelSkinElement", "colorKey": "leaf", "target": "P/Pillar", "slot": "Leaf"}]}]})");
  EXPECT_NE(error.find("'Pillar' has no material slot 'Leaf' (its slots: 'Stone', 'Accent')"), std::string::npos)
      << error;
}

TEST_F(LevelSkinTest, BadPalettesAndElementsAreContentErrorsAndAMissingKeyLeavesTheMaterial) {
  // One file repeats a key and the other has a key with an empty list; each is a fault of the
  // palette itself, found when a LevelSkin loads it.
  world.WriteFile("assets/palettes/Twice.json",
                  R"({"materials": [{"key": "stone", "materials": [{}]}, {"key": "stone", "materials": [{}]}]})");
  world.WriteFile("assets/palettes/Bare.json", R"({"materials": [{"key": "stone", "materials": []}]})");
  // Each case pairs the inside of an objects array with a piece of the error it should cause.
  const struct {
    const char* objects;
    const char* error;
  } cases[] = {
      {R"({"name": "L", "components": [{"type": "LevelSkin", "palettes": ["palettes/Twice"]}]})",
       "the key 'stone' is there twice"},
      {R"({"name": "L", "components": [{"type": "LevelSkin", "palettes": ["palettes/Bare"]}]})",
       "has no materials to choose from"},
      {R"({"name": "L", "components": [{"type": "LevelSkin", "palettes": []}]})", "needs at least one palette"},
      {R"({"name": "M", "components": [{"type": "MeshRenderer"}, {"type": "LevelSkinElement"}]})", "needs a key"},
      {R"({"name": "M", "components": [{"type": "MeshRenderer", "materials": [{"name": "Stone"}]},
          {"type": "LevelSkinElement", "colorKey": "k", "slot": "Wood"}]})",
       "'M' has no material slot 'Wood' (its slots: 'Stone')"},
  };
  for (const auto& c : cases) {
    const std::string error = world.SceneError(std::string(R"({"objects": [)") + c.objects + "]}");
    // Looks for a fragment only, so wording around it, such as where the fault was found, may
    // change freely.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.objects << "\n gave: " << error;
  }

  // Must exist before Play, because the message is logged while the scene runs up.
  engine::LogCapture log;
  world.Scene("Odd", R"({"objects": [
    {"name": "Level", "components": [{"type": "LevelSkin", "palettes": ["palettes/Noon"]}]},
    {"name": "Crate", "components": [{"type": "MeshRenderer", "material": {"color": [1, 0, 1]}},
                                     {"type": "LevelSkinElement", "colorKey": "wood"}]}]})");
  Play("Odd", 1);
  EXPECT_TRUE(log.Contains("LevelSkin on 'Level': the palette 'Noon' has no materials for the key 'wood'"));
  // A key the palette lacks is only logged, and the crate keeps its magenta. The three-number
  // colour in the content reads back with an alpha of 1.
  EXPECT_EQ(Renderer("Crate").sharedMaterial()->color(), (Color{1, 0, 1, 1}));
}

}  // namespace
