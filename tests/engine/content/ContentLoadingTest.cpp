// Scenes and templates from JSON: fields, references, load modes and the errors
// that name where bad content is.

#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/EnumNames.h"
#include "engine/content/TemplateRef.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Ref;

class Mover : public engine::Component {
 public:
  enum class Mode { Walk, Fly };
  friend constexpr auto EnumNamesOf(Mode) {
    return engine::EnumNames<Mode>({{"Walk", Mode::Walk}, {"Fly", Mode::Fly}});
  }
  float speed = 1.0f;
  int count = 0;
  bool on = false;
  std::string label = "initial";
  engine::Vec3 offset;
  engine::Color tint;
  Mode mode = Mode::Walk;
  std::vector<float> weights;
  Ref<engine::Node> target;
  Ref<Mover> partner;
  engine::TemplateRef spawn;
  engine::LayerMask mask;
  bool awakeSawPartner = false;

  static void Properties(engine::PropertyDeclaration<Mover>& s) {
    s.Add("speed", &Mover::speed)
        .Add("count", &Mover::count)
        .Add("on", &Mover::on)
        .Add("label", &Mover::label)
        .Add("offset", &Mover::offset)
        .Add("tint", &Mover::tint)
        .Add("mode", &Mover::mode)
        .Add("weights", &Mover::weights)
        .Add("target", &Mover::target)
        .Add("partner", &Mover::partner)
        .Add("spawn", &Mover::spawn)
        .Add("mask", &Mover::mask);
  }
  void Awake() override { awakeSawPartner = static_cast<bool>(partner); }
};

class ContentLoadingTest : public ::testing::Test {
 protected:
  ContentLoadingTest() { world.registry().Register<Mover>(); }

  // The error text of building a scene file holding `json`, or "" when it loads.
  // Each call writes a new file: content files are read once and cached.
  std::string LoadError(const std::string& json, std::string& file) {
    const std::string name = "Bad" + std::to_string(next++);
    world.Scene(name, json);
    file = (world.root() / "scenes" / (name + ".json")).string();
    try {
      world.engine().BuildAndDiscard([&](engine::Scene& s) { world.library().BuildScene(world.engine(), name, s); });
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }
  testing_support::TestWorld world;
  int next = 0;
};

TEST_F(ContentLoadingTest, FieldsReferencesAndPosesLoad) {
  world.Template("Crate", R"({"name": "Crate"})");
  world.Scene("Level", R"({"objects": [
    {"name": "Root", "tag": "Hookable", "layer": "Solid", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Mover", "speed": 2.5, "count": 3, "on": true, "label": "hi", "offset": [1, 0, 0],
                     "tint": "#ff000080", "mode": "Fly", "weights": [0.5, 1], "target": "Root/Child",
                     "partner": "Other", "spawn": "Crate", "mask": ["Solid", "Default"]}],
     "children": [{"name": "Child", "position": [0, 0, 1]}]},
    {"name": "Other", "components": [{"type": "Mover"}]}
  ]})");
  world.engine().Boot("Level");
  engine::SceneObject* root = world.engine().FindObject("Root");
  ASSERT_NE(root, nullptr);
  Mover& m = *root->GetComponent<Mover>();
  EXPECT_EQ(m.speed, 2.5f);
  EXPECT_EQ(m.count, 3);
  EXPECT_TRUE(m.on);
  EXPECT_EQ(m.label, "hi");
  EXPECT_EQ(m.mode, Mover::Mode::Fly);
  EXPECT_EQ(m.weights, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_NEAR(m.tint.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(m.spawn.name, "Crate");
  EXPECT_TRUE(m.mask.Contains(engine::Layers::NameToLayer("Solid")));
  EXPECT_EQ(root->tag(), "Hookable");
  EXPECT_EQ(root->layer(), engine::Layers::NameToLayer("Solid"));
  ASSERT_TRUE(m.target);
  const engine::Vec3 childPos = m.target->position();  // (1,2,3) + yaw 90 of (0,0,1) = (2,2,3)
  EXPECT_NEAR(childPos.x, 2.0f, 1e-5);
  EXPECT_NEAR(childPos.z, 3.0f, 1e-5);
  EXPECT_TRUE(m.awakeSawPartner) << "references resolve before any Awake";
  EXPECT_EQ(m.partner.get(), world.engine().FindObject("Other")->GetComponent<Mover>());

  Mover& other = *m.partner;
  EXPECT_EQ(other.label, "initial") << "absent fields keep the class's value";
}

TEST_F(ContentLoadingTest, ErrorsNameFileObjectComponentAndField) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Mover", "sped": 1}]}]}]})",
       ": object 'A/B', component 'Mover', field 'sped': unknown field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "speed": "fast"}]}]})",
       ": object 'A', component 'Mover', field 'speed': expected a number, found a string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "count": 1.5}]}]})",
       ": object 'A', component 'Mover', field 'count': expected a whole number, found a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "target": "A/Nope"}]}]})",
       ": object 'A', component 'Mover', field 'target': dangling reference: no object 'A/Nope' in this file"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "partner": "B"}]}, {"name": "B"}]})",
       ": object 'A', component 'Mover', field 'partner': object 'B' has no"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "spawn": "Ghost"}]}]})",
       ": object 'A', component 'Mover', field 'spawn': no template named 'Ghost'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "mode": "Swim"}]}]})",
       ": object 'A', component 'Mover', field 'mode': expected one of Walk, Fly"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "weights": [1, "x"]}]}]})",
       "field 'weights[1]': expected a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mvoer"}]}]})",
       ": object 'A', component 'Mvoer': unknown component type"},
      {R"({"objects": [{"name": "A", "layer": "Lava"}]})", ": object 'A', field 'layer': no layer named 'Lava'"},
      {R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", ": object 'A', field 'positon': unknown object field"},
      {R"({"objects": [{"name": "A", "position": [0, 0]}]})", "field 'position': expected [x, y, z]"},
      {R"({"objects": [{"template": "Missing"}]})", "field 'template': no template named 'Missing'"},
      {R"({"objcts": []})", ": field 'objects': a scene needs a list \"objects\""},
      {R"({"objects": [)", ": not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string file;
    const std::string error = LoadError(c.json, file);
    EXPECT_EQ(error.rfind(file, 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  EXPECT_EQ(world.engine().objectCount(), 0u) << "nothing half-built is left behind";
}

TEST_F(ContentLoadingTest, TemplatesAreParsedOnceAndInstancedMany) {
  world.Template("Pair", R"({"name": "Pair", "components": [{"type": "Mover", "partner": "Pair/Half"}],
                            "children": [{"name": "Half", "components": [{"type": "Mover", "count": 7}]}]})");
  world.Scene("Empty", R"({"objects": []})");
  world.engine().Boot("Empty");
  engine::SceneObject& a = world.engine().Instantiate("Pair", {1, 0, 0});
  // Changing the file after the first use does not change later instances.
  world.Template("Pair", R"({"name": "Changed"})");
  engine::SceneObject& b = world.engine().Instantiate("Pair", {2, 0, 0}, engine::Quat::identity(), &a.node());
  EXPECT_EQ(b.name(), "Pair");
  EXPECT_EQ(b.node().parent(), &a.node());
  EXPECT_NEAR(b.node().position().x, 2.0f, 1e-6) << "the pose given is a world pose";
  Mover* bm = b.GetComponent<Mover>();
  ASSERT_TRUE(bm->partner);
  EXPECT_EQ(bm->partner->count, 7);
  EXPECT_NE(bm->partner.get(), a.GetComponent<Mover>()->partner.get()) << "each instance refers to its own parts";
}

TEST_F(ContentLoadingTest, SingleLoadsReplaceScenesExceptSurvivorsAdditiveLoadsAdd) {
  world.Scene("One", R"({"objects": [{"name": "Keeper"}, {"name": "Temp", "components": [{"type": "Mover"}]}]})");
  world.Scene("Two", R"({"objects": [{"name": "Fresh"}]})");
  world.Scene("Overlay", R"({"objects": [{"name": "Hud"}]})");
  world.engine().Boot("One");
  world.engine().FindObject("Keeper")->DontDestroyOnLoad();
  Ref<Mover> temp = world.engine().FindObject("Temp")->GetComponent<Mover>();
  std::vector<std::string> loaded;
  world.engine().sceneLoaded.Subscribe([&](const engine::Scene& s, engine::LoadSceneMode m) {
    loaded.push_back(s.name() + ":" + engine::LoadSceneModeName(m));
  });

  world.engine().LoadScene("Two", engine::LoadSceneMode::Single);
  EXPECT_TRUE(temp) << "a load is a request that completes later in the frame";
  world.Step();
  EXPECT_FALSE(temp);
  EXPECT_NE(world.engine().FindObject("Keeper"), nullptr);
  EXPECT_EQ(world.engine().activeScene().name(), "Two");
  world.engine().LoadScene("Overlay", engine::LoadSceneMode::Additive);
  world.Step();
  EXPECT_EQ(world.engine().activeScene().name(), "Two");
  EXPECT_NE(world.engine().FindObject("Fresh"), nullptr);
  EXPECT_NE(world.engine().FindObject("Hud"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Two:single", "Overlay:additive"}));
  EXPECT_THROW(world.engine().LoadScene("Nowhere", engine::LoadSceneMode::Single), std::runtime_error);
}

TEST_F(ContentLoadingTest, ValidationBuildsEverythingWithoutRunningIt) {
  world.Scene("Good", R"({"objects": [{"name": "A", "components": [{"type": "Mover"}]}]})");
  world.Template("Broken", R"({"name": "B", "components": [{"type": "Mover", "speeed": 1}]})");
  try {
    world.library().ValidateAll(world.engine());
    FAIL() << "the broken template must be found";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Broken.json: object 'B', component 'Mover', field 'speeed'"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(world.engine().objectCount(), 0u);
  world.Template("Broken", R"({"name": "B"})");
}

TEST(ContentLayers, NamesFromContentBelongToTheEngineThatLoadedThem) {
  {
    testing_support::TestWorld world;
    world.WriteFile("settings/layers.json", R"({"layers": ["Default", "Ground"]})");
    world.library().LoadLayers(world.engine().layers());
    EXPECT_EQ(engine::Layers::NameToLayer("Ground"), 1);
    EXPECT_EQ(engine::Layers::NameToLayer("Solid"), -1);
    EXPECT_EQ(engine::LayerMask::GetMask({"Ground", "Solid"}).value, 1u << 1);
  }
  testing_support::TestWorld next;
  EXPECT_EQ(engine::Layers::NameToLayer("Ground"), -1);
  EXPECT_EQ(engine::Layers::NameToLayer("Solid"), 3);
}

}  // namespace
