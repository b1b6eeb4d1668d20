// Scenes and templates from JSON: fields, references, load modes and the errors
// that name where bad content is.

#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/EnumNames.h"
#include "engine/content/TemplateRef.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Ref;

// Each test writes JSON scenes and templates into a throwaway world, builds them with the real
// content library, then checks the resulting objects or the text of the error thrown. Mover is the
// component the JSON fills in, with a field for each kind of value or reference tested here and
// rules on a few of them. The fixture registers it before any content is built, since a component
// type is looked up by name. A file must be written before the build that first uses it. Boot and
// BuildAndDiscard act at once, whereas LoadScene takes effect at the next Step.
class Mover : public engine::Component {
 public:
  enum class Mode { Walk, Fly };
  // A friend defined inside the class is found only through its argument's type, so the loader can
  // ask for the names of Mode without mentioning Mover. The argument carries no value. The order
  // of the pairs is also the order shown in the error "expected one of Walk, Fly".
  friend constexpr auto EnumNamesOf(Mode) {
    return engine::EnumNames<Mode>({{"Walk", Mode::Walk}, {"Fly", Mode::Fly}});
  }
  // The initial values from here on are part of what is tested: a field the JSON leaves out must
  // still hold them, as "initial" and speed 1 do in the tests below.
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
  float ratio = 0.5f;
  engine::Vec3 extent = engine::Vec3::one();
  // Ruled by the Check at the end of Properties, which compares the two. Content that sets low to
  // 2 and leaves high alone therefore fails, since high is still 1.
  float low = 0, high = 1;
  // Typed as the base class, so an object path alone does not say which component is meant.
  // Content writes "Path:Type", such as "Self:Mover".
  Ref<engine::Component> anyPart;
  // Written by Awake and never read from JSON; it records whether partner was already set at that
  // moment.
  bool awakeSawPartner = false;

  static void Properties(engine::PropertyDeclaration<Mover>& s) {
    // Range, Above and Check refine what was declared before them, so their place in the chain
    // matters: Range(0, 1) belongs to ratio and Above(0) to extent. Check gets the whole object,
    // and its empty string means accepted, while other text becomes the error message. That error
    // names the component but no field, because it concerns two of them.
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
        .Add("mask", &Mover::mask)
        .Add("ratio", &Mover::ratio)
        .Range(0, 1)
        .Add("extent", &Mover::extent)
        .Above(0)
        .Add("low", &Mover::low)
        .Add("high", &Mover::high)
        .Add("anyPart", &Mover::anyPart)
        .Check([](const Mover& m) -> std::string { return m.low < m.high ? "" : "low must be less than high"; });
  }
  void Awake() override { awakeSawPartner = static_cast<bool>(partner); }
};

class ContentLoadingTest : public ::testing::Test {
 protected:
  // Without this, "type": "Mover" would be an unknown component type. GoogleTest makes a new
  // fixture for each test, so the registration and the files written belong to one test alone.
  ContentLoadingTest() { world.registry().Register<Mover>(); }

  // Returns the error text of loading `json` as a scene, and puts in `file` the name that the
  // message is expected to start with.
  std::string LoadError(const std::string& json, std::string& file) { return world.SceneError(json, &file); }
  testing_support::TestWorld world;
};

TEST_F(ContentLoadingTest, FieldsReferencesAndPosesLoad) {
  world.Template("Crate", R"({"name": "Crate"})");
  // The scene's "spawn" names this template, and a name with no template behind it is an error, so
  // it has to exist before Boot.
  world.Scene("Level", R"({"objects": [
    {"name": "Root", "tag": "Hookable", "layer": "Solid", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Mover", "speed": 2.5, "count": 3, "on": true, "label": "hi", "offset": [1, 0, 0],
                     "tint": "#ff000080", "mode": "Fly", "weights": [0.5, 1], "target": "Root/Child",
                     "partner": "Other", "spawn": "Crate", "mask": ["Solid", "Default"]}],
     "children": [{"name": "Child", "position": [0, 0, 1]}]},
    {"name": "Other", "components": [{"type": "Mover"}]}
  ]})");
  world.engine().Boot("Level");
  // Root refers to Other, which comes later in the file, so this scene also shows that references
  // may point forward.
  engine::SceneObject* root = world.engine().FindObject("Root");
  ASSERT_NE(root, nullptr);
  Mover& m = *root->GetComponent<Mover>();
  EXPECT_EQ(m.speed, 2.5f);
  EXPECT_EQ(m.count, 3);
  EXPECT_TRUE(m.on);
  EXPECT_EQ(m.label, "hi");
  EXPECT_EQ(m.mode, Mover::Mode::Fly);
  EXPECT_EQ(m.weights, (std::vector<float>{0.5f, 1.0f}));
  // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(m.tint.a, 128.0f / 255.0f, 1e-6);
  // A template reference keeps the name; nothing named Crate is built by loading it.
  EXPECT_EQ(m.spawn.name, "Crate");
  EXPECT_TRUE(m.mask.Contains(engine::Layers::NameToLayer("Solid")));
  EXPECT_EQ(root->tag(), "Hookable");
  EXPECT_EQ(root->layer(), engine::Layers::NameToLayer("Solid"));
  // ASSERT rather than EXPECT, because the next line goes through the reference and a null one
  // would end the whole test program.
  ASSERT_TRUE(m.target);
  const engine::Vec3 childPos = m.target->position();  // (1,2,3) + yaw 90 of (0,0,1) = (2,2,3)
  EXPECT_NEAR(childPos.x, 2.0f, 1e-5);
  EXPECT_NEAR(childPos.z, 3.0f, 1e-5);
  EXPECT_TRUE(m.awakeSawPartner) << "references resolve before any Awake";
  EXPECT_EQ(m.partner.get(), world.engine().FindObject("Other")->GetComponent<Mover>());

  // Other lists a Mover with no fields at all, so what it holds comes from the class alone.
  Mover& other = *m.partner;
  EXPECT_EQ(other.label, "initial") << "absent fields keep the class's value";
}

TEST_F(ContentLoadingTest, ErrorsNameFileObjectComponentAndField) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Each expected text is a part of the message, and most begin with ":" because the file name
  // stands before it. Object paths run from the top, as in 'A/B', and list items carry their
  // index, as in 'weights[1]'. The number cases sit just past different limits: 1e39 fits a double
  // but not a float (about 3.4e38), 1e400 fits neither, and 3000000000 is above the largest 32-bit
  // int, 2147483647. In the first syntax case the second "{" is the 17th character, hence column
  // 17.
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
      // Only what a user would mean: one value, each key once, numbers a float holds.
      {R"({"objects": []} {"objects": []})", ": not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 17: syntax error while parsing value - unexpected '{'; expected end of input"},
      {R"({"objects": [{"name": "A", "name": "B"}]})", ": at objects[0].name: key \"name\" appears twice"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "speed": 1e39}]}]})",
       ": at objects[0].components[0].speed: number 1e39 is out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "speed": 1e400}]}]})",
       ": at objects[0].components[0].speed: a number is out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "count": 3000000000}]}]})",
       "field 'count': whole number 3000000000 is out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "mask": -1}]}]})",
       "field 'mask': a layer mask -1 does not fit 32 layers"},
      // Range hints and checks.
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "ratio": 1.5}]}]})",
       "component 'Mover', field 'ratio': expected a value from 0 to 1, found 1.5"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "extent": [1, 0, 1]}]}]})",
       "field 'extent': expected a value above 0, found 0"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "low": 2}]}]})",
       ": object 'A', component 'Mover': low must be less than high"},
      // Names and paths.
      {R"({"objects": [{"name": "A/B"}]})", ": field 'name': a name cannot contain \"/\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "target": "B"}]}, {"name": "B"}, {"name": "B"}]})",
       "field 'target': ambiguous reference: more than one object has the path 'B'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "anyPart": "A:Nope"}]}]})",
       "field 'anyPart': no component type 'Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "anyPart": "B:Mover"}]}, {"name": "B"}]})",
       "field 'anyPart': object 'B' has no Mover component"},
      {R"({"objects": [{"template": "../scenes/Built0"}]})", "field 'template': no template named '../scenes/Built0'"},
  };
  // All cases run in the same world, so a failed load that left objects behind would show in the
  // count after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string file;
    const std::string error = LoadError(c.json, file);
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test: 0 means that the message opens with the file name.
    EXPECT_EQ(error.rfind(file, 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  EXPECT_EQ(world.engine().objectCount(), 0u) << "nothing half-built is left behind";
}

TEST_F(ContentLoadingTest, TemplateCyclesAreRefusedNamingTheChain) {
  // Three shapes of cycle: a template directly inside itself, two that contain each other with a
  // plain object between, and one that returns to itself two levels down. Writing them is no
  // error; the cycle is met when one is built.
  world.Template("Self", R"({"name": "S", "children": [{"template": "Self"}]})");
  world.Template("A", R"({"name": "A", "children": [{"template": "B"}]})");
  world.Template("B", R"({"name": "B", "children": [{"name": "Deeper", "children": [{"template": "A"}]}]})");
  world.Template("Root", R"({"name": "R", "children": [{"name": "Child", "children": [{"template": "Root"}]}]})");
  // The chain starts at the template asked for and ends at the one that repeats, so building A
  // gives A -> B -> A. In the Root case the offending entry has no name of its own and appears in
  // the path as 'Object'.
  const std::pair<const char*, const char*> cases[] = {
      {"Self", "template cycle: Self -> Self"},
      {"A", "template cycle: A -> B -> A"},
      {"Root", "object 'R/Child/Object', field 'template': template cycle: Root -> Root"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    try {
      // Builds into a scene that is thrown away, so the template is expanded in full without
      // becoming part of the running world.
      world.engine().BuildAndDiscard(
          [&](engine::Scene& s) { world.library().BuildTemplate(world.engine(), name, s, nullptr, {}, {}); });
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test at
      // once.
      ADD_FAILURE() << "a cycle must be refused";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
  // The same template twice side by side is no cycle.
  world.Template("Pair", R"({"name": "P", "children": [{"template": "Leaf"}, {"template": "Leaf"}]})");
  // Pair was written first and already names Leaf. That works because names are looked up during
  // the build, and by then both files exist.
  world.Template("Leaf", R"({"name": "L"})");
  world.engine().BuildAndDiscard(
      [&](engine::Scene& s) { world.library().BuildTemplate(world.engine(), "Pair", s, nullptr, {}, {}); });
  EXPECT_EQ(world.engine().objectCount(), 0u);
}

// A crate with a lid on a hinge, and a heavy crate built on it.
class TemplateOverrideTest : public ContentLoadingTest {
 protected:
  // Crate and HeavyCrate are the valid pair: HeavyCrate changes speed from 2 to 5 on the root and,
  // through the path "Lid/Hinge", count from 7 to 9 on the hinge. Twin has two Movers, so an entry
  // of type Mover cannot tell which one it changes. Loop1 and Loop2 are each built on the other, a
  // cycle through the base template instead of through children. Tests here depend on these exact
  // numbers.
  TemplateOverrideTest() {
    world.Template("Crate", R"({"name": "Crate", "components": [{"type": "Mover", "speed": 2, "label": "crate",
                                                                 "target": "Crate/Lid"}],
      "children": [{"name": "Lid", "components": [{"type": "Mover", "count": 1}],
                    "children": [{"name": "Hinge", "components": [{"type": "Mover", "count": 7}]}]}]})");
    world.Template("HeavyCrate", R"({"template": "Crate", "name": "HeavyCrate",
      "components": [{"type": "Mover", "speed": 5}],
      "children": [{"name": "Lid/Hinge", "components": [{"type": "Mover", "count": 9}]}]})");
    world.Template("Twin", R"({"name": "Twin", "components": [{"type": "Mover"}, {"type": "Mover"}]})");
    world.Template("Loop1", R"({"template": "Loop2"})");
    world.Template("Loop2", R"({"template": "Loop1"})");
  }

  // The object at `path` ("C/Lid/Hinge") of the booted scene.
  engine::SceneObject* At(const std::string& path) {
    // With no "/" in the path this is npos; substr then takes the whole path as the root's name
    // and the loop below does not run.
    const size_t slash = path.find('/');
    engine::SceneObject* o = world.engine().FindObject(path.substr(0, slash));
    // `start` is the slash before the next name. For "C/Lid/Hinge" it is 1, the next slash is 5,
    // and the name is the 3 characters from 2, "Lid". Then start is 5, no slash follows, and the
    // rest, "Hinge", is taken before start becomes npos and ends the loop.
    for (size_t start = slash; o && start != std::string::npos;) {
      const size_t next = path.find('/', start + 1);
      const std::string part = path.substr(start + 1, next == std::string::npos ? next : next - start - 1);
      engine::SceneObject* child = nullptr;
      for (engine::Node* n : o->node().children()) {
        // No break here, so among children with equal names the last one is used.
        if (n->sceneObject().name() == part) child = &n->sceneObject();
      }
      // A name that is not found makes this null, which stops the loop and is returned, so callers
      // can assert on it.
      o = child;
      start = next;
    }
    return o;
  }
  // GetComponent hands back a single component and would hide a second one. Counting them all
  // shows whether an entry changed the template's Mover or added another beside it.
  static int MoverCount(const engine::SceneObject& o) {
    int n = 0;
    for (const auto& c : o.components()) n += dynamic_cast<const Mover*>(c.get()) != nullptr;
    return n;
  }
};

TEST_F(TemplateOverrideTest, AnInstanceChangesTheTemplatesFieldsAndChildrenInPlace) {
  struct Case {
    const char* instance;  // one object of the scene, named "C"
    const char* path;      // the object to look at
    float speed;
    int count;
    const char* label;
    size_t children;  // of the object at `path`
  };
  // Values come from three layers: the class, then the template, then the instance. In the first
  // case speed 3 is the instance's, label "crate" the template's and count 0 the class's. The
  // Hinge case gives 4 from the instance, 7 from the template and "initial" from the class. In the
  // last one, speed 5 comes from HeavyCrate, while the label "x" replaces the one set two
  // templates down.
  const Case cases[] = {
      // The entry's fields change the template's component; the others stay.
      {R"({"template": "Crate", "name": "C", "components": [{"type": "Mover", "speed": 3}]})", "C", 3, 0, "crate", 1},
      {R"({"template": "Crate", "name": "C", "children": [{"name": "Lid", "position": [0, 2, 0],
           "components": [{"type": "Mover", "label": "lid"}]}]})", "C/Lid", 1, 1, "lid", 1},
      {R"({"template": "Crate", "name": "C", "children": [{"name": "Lid/Hinge",
           "components": [{"type": "Mover", "speed": 4}]}]})", "C/Lid/Hinge", 4, 7, "initial", 0},
      // A name the template lacks is a new child.
      {R"({"template": "Crate", "name": "C", "children": [{"name": "Handle",
           "components": [{"type": "Mover", "count": 2}]}]})", "C/Handle", 1, 2, "initial", 0},
      {R"({"template": "Crate", "name": "C", "children": [{"name": "Handle"}]})", "C", 2, 0, "crate", 2},
      // A template built on another, and an instance of it changing it again.
      {R"({"template": "HeavyCrate", "name": "C"})", "C", 5, 0, "crate", 1},
      {R"({"template": "HeavyCrate", "name": "C"})", "C/Lid/Hinge", 1, 9, "initial", 0},
      {R"({"template": "HeavyCrate", "name": "C", "components": [{"type": "Mover", "label": "x"}]})", "C", 5, 0, "x",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instance);
    // `c` is a reference into the array, so the subtraction gives its index and the scenes are
    // named Case0, Case1 and so on. With a copy in the loop the subtraction would be meaningless.
    const std::string scene = "Case" + std::to_string(&c - cases);
    world.Scene(scene, std::string(R"({"objects": [)") + c.instance + "]}");
    world.engine().Boot(scene);
    engine::SceneObject* o = At(c.path);
    ASSERT_NE(o, nullptr) << c.path;
    ASSERT_EQ(MoverCount(*o), 1) << "changed in place, not added beside";
    const Mover& m = *o->GetComponent<Mover>();
    EXPECT_EQ(m.speed, c.speed);
    EXPECT_EQ(m.count, c.count);
    EXPECT_EQ(m.label, c.label);
    EXPECT_EQ(o->node().children().size(), c.children);
  }
  // This looks at the scene booted last, whose entry gives C no position. The lid moved up by 2 in
  // an earlier case must not show here.
  EXPECT_NEAR(At("C")->node().position().y, 0.0f, 1e-6);
}

TEST_F(TemplateOverrideTest, AChangedReferenceIsAPathOfTheInstancesFile) {
  // Kept leaves the template's target alone, written there as "Crate/Lid". Moved replaces it with
  // a path starting at its own name in this scene. Plain uses no template, so its two Mover
  // entries are two components.
  world.Scene("Refs", R"({"objects": [{"template": "Crate", "name": "Kept"},
    {"template": "Crate", "name": "Moved", "components": [{"type": "Mover", "target": "Moved/Lid/Hinge"}]},
    {"name": "Plain", "components": [{"type": "Mover"}, {"type": "Mover"}]}]})");
  world.engine().Boot("Refs");
  // The template's path still finds the lid although the instance is no longer called Crate: it is
  // resolved within the template's own objects, not by searching the scene.
  EXPECT_EQ(At("Kept")->GetComponent<Mover>()->target.get(), &At("Kept/Lid")->node());
  EXPECT_EQ(At("Moved")->GetComponent<Mover>()->target.get(), &At("Moved/Lid/Hinge")->node());
  EXPECT_EQ(MoverCount(*At("Plain")), 2) << "an object of its own gets every component it lists";
}

TEST_F(TemplateOverrideTest, BadChangesAreErrorsNamingFileObjectAndField) {
  // The entries sit in the scene, so their errors use the instance's names, 'C' and 'C/Lid', not
  // those of the template. Low 5 is refused against the high of 1 that the class provides. A path
  // such as "Lid/Hnge" must lead to an existing object, whereas a single unknown name would add a
  // child. The same kind of path under an object without a template is just a name with a
  // forbidden "/".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"template": "Crate", "name": "C", "components": [{"type": "Mover", "sped": 1}]})",
       ": object 'C', component 'Mover', field 'sped': unknown field"},
      {R"({"template": "Crate", "name": "C", "components": [{"type": "Mover", "speed": "fast"}]})",
       ": object 'C', component 'Mover', field 'speed': expected a number, found a string"},
      {R"({"template": "Crate", "name": "C", "children": [{"name": "Lid", "components": [{"type": "Mover", "ratio": 2}]}]})",
       ": object 'C/Lid', component 'Mover', field 'ratio': expected a value from 0 to 1"},
      // The class's checks see the changed values.
      {R"({"template": "Crate", "name": "C", "components": [{"type": "Mover", "low": 5}]})",
       ": object 'C', component 'Mover': low must be less than high"},
      {R"({"template": "Crate", "name": "C", "components": [{"type": "Mover", "target": "C/Nope"}]})",
       "field 'target': dangling reference: no object 'C/Nope' in this file"},
      {R"({"template": "Crate", "name": "C", "children": [{"name": "Lid/Hnge"}]})",
       ": object 'C', field 'children': no object 'Lid/Hnge' to extend: 'Hnge' is not there"},
      {R"({"template": "Crate", "name": "C", "children": [{"name": "Lid//Hinge"}]})",
       "field 'children': 'Lid//Hinge' is not a path of names"},
      {R"({"name": "C", "children": [{"name": "Lid/Hinge"}]})", "field 'name': a name cannot contain \"/\""},
      {R"({"template": "Crate", "name": "C", "children": [{"name": "Lid", "template": "Crate"}]})",
       ": object 'C/Lid', field 'template': this entry extends 'Lid'"},
      {R"({"template": "Twin", "name": "C", "components": [{"type": "Mover", "speed": 1}]})",
       ": object 'C', component 'Mover': this object already has 2 Mover components"},
      {R"({"template": "Loop1"})", "template cycle: Loop1 -> Loop2 -> Loop1"},
  };
  for (const auto& [instance, expected] : cases) {
    SCOPED_TRACE(instance);
    std::string file;
    // Each case is a single object, wrapped here into a scene with a one-item list.
    const std::string error = LoadError(std::string(R"({"objects": [)") + instance + "]}", file);
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
  // Several cases fail only after part of the crate has been expanded, so this also covers objects
  // built before the error.
  EXPECT_EQ(world.engine().objectCount(), 0u);
}

TEST_F(ContentLoadingTest, NestingAndSizeAreBoundedWithClearErrors) {
  std::string file;
  // Deeper than the parser allows: lists in a field, objects in children.
  const std::string deepList = R"({"objects": [{"name": "A", "components": [{"type": "Mover", "weights": )" +
                               std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
  std::string deepObjects = R"({"objects": [)";
  for (int i = 0; i < 20000; ++i) deepObjects += R"({"name": "N", "children": [)";
  deepObjects += std::string(20000, ']') + "]}";
  // Both inputs go far past the limit of 100, one through lists inside a field and one through
  // child objects. They must end in an ordinary error, not exhaust the stack.
  for (const std::string& json : {deepList, deepObjects}) {
    const std::string error = LoadError(json, file);
    EXPECT_EQ(error.rfind(file, 0), 0u) << error.substr(0, 200);
    EXPECT_NE(error.find("nested more than 100 deep"), std::string::npos) << error.substr(0, 200);
    // The inputs are hundreds of kilobytes long, so a message that quoted the value would be far
    // above 300 characters.
    EXPECT_LT(error.size(), 300u) << "no value is copied whole into a message";
  }
  // Within the parser's bound but through templates: each template nests one more level.
  for (int i = 0; i < 70; ++i) {
    // Nest0 holds Nest1, which holds Nest2, up to Nest70. Each file is only a few levels deep, so
    // the parser's limit is never reached, but the built objects would be 71 deep, above the 64
    // allowed.
    world.Template("Nest" + std::to_string(i),
                   R"({"name": "N", "children": [{"template": "Nest)" + std::to_string(i + 1) + R"("}]})");
  }
  // Ends the chain with a real template, so that depth is the only thing wrong with it.
  world.Template("Nest70", R"({"name": "End"})");
  const std::string error = LoadError(R"({"objects": [{"template": "Nest0"}]})", file);
  EXPECT_NE(error.find("objects nested more than 64 deep"), std::string::npos) << error;
  EXPECT_EQ(world.engine().objectCount(), 0u);
  // A long list named in an error is shown as an excerpt.
  std::string ones;
  for (int i = 0; i < 50000; ++i) ones += "1, ";
  // The field wants three numbers and gets 50001; the error has to show the start of the list and
  // stop.
  const std::string longList =
      LoadError(R"({"objects": [{"name": "A", "components": [{"type": "Mover", "extent": [)" + ones + "1]}]}]}", file);
  EXPECT_NE(longList.find("field 'extent': expected [x, y, z], found [1, 1, 1"), std::string::npos) << longList;
  EXPECT_LT(longList.size(), 300u);
}

TEST_F(ContentLoadingTest, DuplicateNamesAreFineUntilAReferenceGoesThroughThem) {
  // Both parents are called Enemy, but only the second has a Hand, so "Enemy/Hand" fits one
  // object. The count of 4 on Self tells its Mover from Aim's, which keeps 0.
  world.Scene("Twins", R"({"objects": [
    {"name": "Enemy", "children": [{"name": "Eye"}]}, {"name": "Enemy", "children": [{"name": "Hand"}]},
    {"name": "Aim", "components": [{"type": "Mover", "target": "Enemy/Hand", "anyPart": "Self:Mover"}]},
    {"name": "Self", "components": [{"type": "Mover", "count": 4}]}]})");
  world.engine().Boot("Twins");
  Mover* aim = world.engine().FindObject("Aim")->GetComponent<Mover>();
  ASSERT_TRUE(aim->target);
  EXPECT_EQ(aim->target->sceneObject().name(), "Hand") << "the one object under either Enemy with that path";
  ASSERT_TRUE(aim->anyPart);
  // The cast needs no check because the reference asked for type Mover by name.
  EXPECT_EQ(static_cast<Mover*>(aim->anyPart.get())->count, 4) << "\"Path:Type\" names that component";
}

TEST_F(ContentLoadingTest, SceneAndTemplateNamesAreNamesNotPaths) {
  // This template and the file below are written first so that names with "../" have something
  // real to point at; a refusal is then not just a missing file.
  world.Template("Global", R"({"name": "G"})");
  world.WriteFile("Outside.json", R"({"objects": []})");
  for (const char* name : {"../templates/Global", "../Outside", "/etc/passwd", "..", "", "a\\b"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(world.library().HasScene(name));
    EXPECT_FALSE(world.library().HasTemplate(name));
    // The two Has calls answer false, but building by such a name has to throw, and with the
    // content error type, not one from the file system.
    EXPECT_THROW(world.engine().BuildAndDiscard(
                     [&](engine::Scene& s) { world.library().BuildScene(world.engine(), name, s); }),
                 engine::ContentError);
  }
  // The plain name still works, so the template itself was never the obstacle.
  EXPECT_TRUE(world.library().HasTemplate("Global"));
}

TEST_F(ContentLoadingTest, TemplatesAreParsedOnceAndInstancedMany) {
  world.Template("Pair", R"({"name": "Pair", "components": [{"type": "Mover", "partner": "Pair/Half"}],
                            "children": [{"name": "Half", "components": [{"type": "Mover", "count": 7}]}]})");
  world.Scene("Empty", R"({"objects": []})");
  world.engine().Boot("Empty");
  // The first use of Pair, and therefore the moment its file is parsed and kept.
  engine::SceneObject& a = world.engine().Instantiate("Pair", {1, 0, 0});
  // Changing the file after the first use does not change later instances.
  world.Template("Pair", R"({"name": "Changed"})");
  engine::SceneObject& b = world.engine().Instantiate("Pair", {2, 0, 0}, engine::Quat::identity(), &a.node());
  EXPECT_EQ(b.name(), "Pair");
  EXPECT_EQ(b.node().parent(), &a.node());
  // The parent stands at x = 1. Taken as a local position, the given 2 would end up at 3.
  EXPECT_NEAR(b.node().position().x, 2.0f, 1e-6) << "the pose given is a world pose";
  Mover* bm = b.GetComponent<Mover>();
  ASSERT_TRUE(bm->partner);
  EXPECT_EQ(bm->partner->count, 7);
  // Sharing the parsed template must not mean sharing its objects: "Pair/Half" is resolved anew
  // for each instance.
  EXPECT_NE(bm->partner.get(), a.GetComponent<Mover>()->partner.get()) << "each instance refers to its own parts";
}

TEST_F(ContentLoadingTest, SingleLoadsReplaceScenesExceptSurvivorsAdditiveLoadsAdd) {
  world.Scene("One", R"({"objects": [{"name": "Keeper"}, {"name": "Temp", "components": [{"type": "Mover"}]}]})");
  world.Scene("Two", R"({"objects": [{"name": "Fresh"}]})");
  world.Scene("Overlay", R"({"objects": [{"name": "Hud"}]})");
  world.engine().Boot("One");
  // Marks Keeper to outlive the Single load below; Temp, from the same scene, is left unmarked for
  // comparison.
  world.engine().FindObject("Keeper")->DontDestroyOnLoad();
  // A Ref turns false once its object is gone, where a plain pointer would dangle after the load.
  Ref<Mover> temp = world.engine().FindObject("Temp")->GetComponent<Mover>();
  std::vector<std::string> loaded;
  // Subscribed after Boot, so the list below begins with Two and has no entry for One.
  world.engine().sceneLoaded.Subscribe([&](const engine::Scene& s, engine::LoadSceneMode m) {
    loaded.push_back(s.name() + ":" + engine::LoadSceneModeName(m));
  });

  world.engine().LoadScene("Two", engine::LoadSceneMode::Single);
  EXPECT_TRUE(temp) << "a load is a request that completes later in the frame";
  // The requested load is carried out during this step, which is why Temp is checked on both sides
  // of it.
  world.Step();
  EXPECT_FALSE(temp);
  EXPECT_NE(world.engine().FindObject("Keeper"), nullptr);
  EXPECT_EQ(world.engine().activeScene().name(), "Two");
  world.engine().LoadScene("Overlay", engine::LoadSceneMode::Additive);
  world.Step();
  // An additive load leaves the active scene as it was; Hud joins the world without taking over
  // from Two.
  EXPECT_EQ(world.engine().activeScene().name(), "Two");
  EXPECT_NE(world.engine().FindObject("Fresh"), nullptr);
  EXPECT_NE(world.engine().FindObject("Hud"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Two:single", "Overlay:additive"}));
  // An unknown scene is refused in the call itself, without waiting for a Step.
  EXPECT_THROW(world.engine().LoadScene("Nowhere", engine::LoadSceneMode::Single), std::runtime_error);
}

TEST_F(ContentLoadingTest, ValidationBuildsEverythingWithoutRunningIt) {
  world.Scene("Good", R"({"objects": [{"name": "A", "components": [{"type": "Mover"}]}]})");
  world.Template("Broken", R"({"name": "B", "components": [{"type": "Mover", "speeed": 1}]})");
  // Good is valid and Broken has a misspelled field, so the error must come from the template,
  // although no scene uses it.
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
    // The inner block matters: this world must be destroyed before the next one is made, to show
    // that its layer names go with it. For that reason the test does without the fixture, which
    // would hold a world of its own throughout.
    testing_support::TestWorld world;
    world.WriteFile("settings/layers.json", R"({"layers": ["Default", "Ground"]})");
    world.library().LoadLayers(world.engine().layers());
    // A layer's number is its place in the list, so Ground is 1 and its mask is 1 << 1, which is
    // 2. Solid is not listed: it gives -1 and adds no bit to the mask.
    EXPECT_EQ(engine::Layers::NameToLayer("Ground"), 1);
    EXPECT_EQ(engine::Layers::NameToLayer("Solid"), -1);
    EXPECT_EQ(engine::LayerMask::GetMask({"Ground", "Solid"}).value, 1u << 1);
  }
  testing_support::TestWorld next;
  EXPECT_EQ(engine::Layers::NameToLayer("Ground"), -1);
  // With no layers file loaded, the new world has its own set, where Solid is 3 and Ground is
  // unknown.
  EXPECT_EQ(engine::Layers::NameToLayer("Solid"), 3);
}

}  // namespace
