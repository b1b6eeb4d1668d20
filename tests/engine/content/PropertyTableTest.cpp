// One property table per class: content reads through it (setters run, ranges
// and enum names are checked), and the probe, the inspector and animation read
// and write the same entries.

#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/PropertyTable.h"

namespace {

using engine::Color;
using engine::Json;
using engine::Quat;
using engine::Vec3;

// Walker declares one property table, and the tests use it in each direction: reading JSON,
// writing it back, filling the probe, setting raw floats as animation does, and assigning single
// values as an inspector does. Its fields mix plain members, getter and setter pairs, a nested
// struct and a getter alone, because the table reaches each of them differently. A counter in the
// setters shows whether a write went through them. The fixture supplies a new Walker and an error
// location for each test.
enum class Gait { Walk, Run };
// A free function beside the enum serves where the enum is not inside a class; Side below does the
// same with a friend. Both are found through the argument's type.
constexpr auto EnumNamesOf(Gait) { return engine::EnumNames<Gait>({{"Walk", Gait::Walk}, {"Run", Gait::Run}}); }

// Has a table of its own, so JSON can nest it as an object and errors inside it get a dotted path,
// 'offset.sideways'.
struct Offset {
  float along = 0;
  static void Properties(engine::PropertyDeclaration<Offset>& p) { p.Add("along", &Offset::along); }
};

class Walker : public engine::Component {
 public:
  enum class Side { Left, Right };
  friend constexpr auto EnumNamesOf(Side) {
    return engine::EnumNames<Side>({{"Left", Side::Left}, {"Right", Side::Right}});
  }
  float speed = 1;
  Side side = Side::Left;
  Gait gait = Gait::Walk;
  Offset offset;
  Quat turn;
  // Goes up by one for each call of the center or tint setter, so a write that went straight to
  // the member would leave it unchanged.
  int setterRuns = 0;

  Vec3 center() const { return center_; }
  void center(Vec3 value) {
    center_ = value;
    ++setterRuns;  // stands for re-shaping a collider
  }
  const Color& tint() const { return tint_; }
  void tint(const Color& value) {
    tint_ = value;
    ++setterRuns;
  }
  int steps() const { return steps_; }

  static void Properties(engine::PropertyDeclaration<Walker>& p) {
    // Range and Probe apply to the entry just before them. The accessor entries name their type,
    // as in Add<Vec3>, because center and tint are overloaded and the type is what picks the
    // getter and the setter. Steps is given only a getter, which makes it read only.
    p.Add("speed", &Walker::speed)
        .Range(0, 10)
        .Probe()
        .Add("gait", &Walker::gait)
        .Probe()
        .Add("side", &Walker::side)
        .Add("offset", &Walker::offset)
        .Add("turn", &Walker::turn)
        .Add<Vec3>("center", &Walker::center, &Walker::center)
        .Add<Color>("tint", &Walker::tint, &Walker::tint)
        .Add<int>("steps", &Walker::steps)
        .Probe();
  }

 private:
  Vec3 center_;
  Color tint_;
  int steps_ = 7;
};

struct PropertyTableTest : ::testing::Test {
  engine::ReadContext ctx;
  Walker walker;
  // A reference to the table of the class, not of this walker; the object is passed to each call.
  const engine::PropertyTable& table = engine::PropertiesOf<Walker>();

  PropertyTableTest() {
    ctx.where.file = "scenes/Park.json";
    ctx.where.objectPath = "Walker";
    ctx.where.component = "Walker";
  }
  // "type" is passed as a key to let through: it names the component in content and is not a
  // property, so it would otherwise be an unknown field.
  void Read(const char* json) { table.ReadObject(&walker, Json::parse(json), ctx, {"type"}); }
  std::string ErrorOf(const char* json) {
    try {
      Read(json);
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    // Returned when nothing was thrown; it matches no expected message, so the test fails with a
    // readable text.
    return "no error";
  }
};

TEST_F(PropertyTableTest, ContentReadsMembersAndAccessorsAndRunsTheSetters) {
  Read(R"({"type": "Walker", "speed": 2.5, "gait": "Run", "side": "Right", "offset": {"along": 3},
           "center": [1, 2, 3], "tint": "#ff000080"})");
  EXPECT_FLOAT_EQ(walker.speed, 2.5f);
  EXPECT_EQ(walker.gait, Gait::Run);
  EXPECT_EQ(walker.side, Walker::Side::Right);
  EXPECT_FLOAT_EQ(walker.offset.along, 3);
  EXPECT_EQ(walker.center(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(walker.tint().a, 0.5f, 0.01f);
  // One run for center and one for tint; the other fields are plain members.
  EXPECT_EQ(walker.setterRuns, 2);
}

TEST_F(PropertyTableTest, BadContentNamesTheFieldAndWhatWasExpected) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The range is broken on both sides, and gait both with an unknown name and with a wrong type.
  // Steps exists but is refused with its own message, unlike stride, which is not in the table.
  const Case cases[] = {
      {R"({"speed": 11})", "field 'speed': expected a value from 0 to 10, found 11"},
      {R"({"speed": -0.5})", "field 'speed': expected a value from 0 to 10, found -0.5"},
      {R"({"gait": "Fly"})", "field 'gait': expected one of Walk, Run, found \"Fly\""},
      {R"({"gait": 1})", "field 'gait': expected one of Walk, Run, found a whole number"},
      {R"({"steps": 3})", "field 'steps': set while the game runs, not in content"},
      {R"({"stride": 3})", "field 'stride': unknown field"},
      {R"({"offset": {"sideways": 1}})", "field 'offset.sideways': unknown field"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.json);
    EXPECT_NE(error.find("scenes/Park.json: object 'Walker', component 'Walker'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave " << error;
  }
}

TEST_F(PropertyTableTest, WhatIsWrittenReadsBackTheSame) {
  Read(R"({"speed": 4, "gait": "Run", "offset": {"along": -2}, "turn": [0, 90, 0], "center": [1, 0, -1],
           "tint": [0.25, 0.5, 0.75, 1]})");
  Json written = table.WriteObject(&walker);
  EXPECT_EQ(written["gait"], "Run");
  EXPECT_EQ(written["steps"], 7);
  written.erase("steps");  // read only: shown, never read from content

  Walker copy;
  table.ReadObject(&copy, written, ctx);
  // Comparing the written text covers every entry in the table at once, including steps, which is
  // 7 in both objects without being read.
  EXPECT_EQ(table.WriteObject(&copy).dump(), table.WriteObject(&walker).dump());
  // The rotation is compared by angle, with a small tolerance, since it passes through another
  // form on its way to JSON and back.
  EXPECT_NEAR(Quat::Angle(copy.turn, walker.turn), 0, 0.01f);
}

TEST_F(PropertyTableTest, TheProbeTakesOnlyTheEntriesMarkedForIt) {
  Json probe = Json::object();
  table.WriteProbe(&walker, probe);
  // Speed, gait and steps are the entries with Probe() after them; another entry turning up here
  // would fail the comparison.
  EXPECT_EQ(probe, Json::parse(R"({"speed": 1.0, "gait": "Walk", "steps": 7})"));
}

TEST_F(PropertyTableTest, AnimationWritesFloatsThroughTheSetter) {
  const engine::Property* tint = table.Find("tint");
  ASSERT_NE(tint, nullptr);
  // setFloats receives a bare pointer and no length, so the count has to be known to match the
  // array of 4.
  ASSERT_EQ(tint->floatCount, 4);
  const float red[4] = {1, 0, 0, 0.5f};
  tint->setFloats(&walker, red);
  EXPECT_EQ(walker.tint(), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(walker.setterRuns, 1);

  const engine::Property* turn = table.Find("turn");
  ASSERT_NE(turn, nullptr);
  EXPECT_TRUE(turn->rotation);
  float q[4];
  // Set on the member directly, since turn has no setter. A yaw of 90 degrees makes y about 0.707,
  // which shows that y is the second float.
  walker.turn = Quat::Euler(0, 90, 0);
  turn->getFloats(&walker, q);
  EXPECT_NEAR(q[1], walker.turn.y, 1e-6f);

  EXPECT_EQ(table.Find("offset")->floatCount, 0);  // a struct is not animated as a whole
  // The type name includes the unnamed namespace, so moving Gait elsewhere changes this text.
  EXPECT_EQ(table.Find("gait")->typeName, "(anonymous namespace)::Gait");
}

}  // namespace

namespace {

TEST_F(PropertyTableTest, AnInspectorEditIsCheckedAsContentWouldBe) {
  std::string error;
  EXPECT_TRUE(table.Assign(*table.Find("gait"), &walker, "Run", error)) << error;
  EXPECT_EQ(walker.gait, Gait::Run);
  EXPECT_TRUE(table.Assign(*table.Find("center"), &walker, Json::parse("[0, 1, 0]"), error)) << error;
  // Only center has a setter that counts; gait was written straight to its member.
  EXPECT_EQ(walker.setterRuns, 1);

  // A refused value must leave the object untouched: speed stays at its initial 1 and is not
  // clamped to 10.
  EXPECT_FALSE(table.Assign(*table.Find("speed"), &walker, 20, error));
  EXPECT_NE(error.find("expected a value from 0 to 10"), std::string::npos) << error;
  EXPECT_FLOAT_EQ(walker.speed, 1);
  // Nothing can be assigned to an entry that has only a getter, in an inspector as in content.
  EXPECT_FALSE(table.Assign(*table.Find("steps"), &walker, 3, error));
  EXPECT_EQ(walker.steps(), 7);
}

}  // namespace
