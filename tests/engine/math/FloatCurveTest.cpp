// Float curves: key modes, clamping, and reading them from content.

#include <gtest/gtest.h>

#include <limits>

#include "engine/content/Asset.h"
#include "engine/content/ContentError.h"
#include "engine/content/FloatCurveReader.h"
#include "engine/content/PropertyTable.h"
#include "engine/math/FloatCurve.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::FloatCurve;
using Mode = engine::FloatCurve::Mode;

TEST(FloatCurveTest, EvaluatesEachModeAndHoldsOutsideTheKeys) {
  // Each key lists time, value, in tangent, out tangent and mode. A key's mode rules the stretch
  // from it to the next key, so the Constant key at 1 holds 2 until the jump to 5 at time 2.
  const FloatCurve curve({{0, 0, 0, 0, Mode::Linear},
                          {1, 2, 0, 0, Mode::Constant},
                          {2, 5, 0, 3, Mode::Smooth},
                          {4, 1, -1, 0, Mode::Smooth}});
  // Times -1 and 9 fall outside the keys and take the first value, 0, and the last, 1. The times
  // on a key expect exactly that key's value.
  struct Case {
    float t, expected;
  } cases[] = {
      {-1, 0},
      {0, 0},
      {0.25f, 0.5f},
      {1, 2},
      {1.5f, 2},
      {1.99f, 2},
      {2, 5},
      {4, 1},
      {9, 1},
      // Hermite at the middle of [2, 4]: (5 + 1) / 2 + span/8 * (outTangent - inTangent) = 3 + 2/8 * 4
      {3, 4.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-4f) << c.t;
  // A curve without keys has no value to hold, so it answers 0.
  EXPECT_EQ(FloatCurve().Evaluate(3), 0.0f);
  // Feeds that are not numbers (a speed divided by zero) stay on the curve's keys.
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), 1.0f);
  // The arguments are start time, start value, end time, end value: 25 + 0.5 * (50 - 25) = 37.5.
  EXPECT_NEAR(FloatCurve::Linear(0, 25, 1, 50).Evaluate(0.5f), 37.5f, 1e-4f);
}

TEST(FloatCurveTest, SmoothKeysFollowTheirTangents) {
  // A smooth curve with slope 1 at both ends of [0, 1] is the straight line.
  const FloatCurve line({{0, 0, 1, 1, Mode::Smooth}, {1, 1, 1, 1, Mode::Smooth}});
  for (float t : {0.1f, 0.33f, 0.7f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-5f);
  // Flat tangents give an ease-in-out.
  const FloatCurve ease({{0, 0, 0, 0, Mode::Smooth}, {1, 1, 0, 0, Mode::Smooth}});
  // With flat tangents the Hermite form reduces to 3t^2 - 2t^3, which at 0.25 is 0.1875 - 0.03125
  // = 0.15625.
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f);
}

// Holds one curve written in place and one referred to by name, so a single read covers both
// forms. Properties ties the JSON field names to the members.
struct Tuning {
  FloatCurve curve;
  engine::Asset<FloatCurve> shared;
  static void Properties(engine::PropertyDeclaration<Tuning>& s) {
    s.Add("curve", &Tuning::curve).Add("shared", &Tuning::shared);
  }
};

TEST(FloatCurveTest, ReadsFromContentInlineAndAsAsset) {
  testing_support::TestWorld world;
  // The reference "curves/Pull" below leaves out the assets folder and the .json ending. The last
  // key also leaves out its mode and tangents, which are optional.
  world.WriteFile("assets/curves/Pull.json", R"({"keys": [{"time": 0, "value": 1, "mode": "linear"},
                                                          {"time": 1, "value": 3}]})");
  engine::ReadContext ctx;
  // The library is what lets the reader turn the name in "shared" into a curve.
  ctx.library = &world.library();
  ctx.where.file = "test";
  Tuning t;
  engine::FieldReader<Tuning>::Read(
      t, engine::Json::parse(R"({"curve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1},
                                                  {"time": 2, "value": 4, "mode": "constant"}]},
                            "shared": "curves/Pull"})"),
      ctx);
  ASSERT_EQ(t.curve.keys().size(), 2u);
  EXPECT_FLOAT_EQ(t.curve.keys()[0].outTangent, 1.0f);
  EXPECT_EQ(t.curve.keys()[1].mode, Mode::Constant);
  ASSERT_TRUE(t.shared);
  // Halfway along the linear stretch from 1 to 3.
  EXPECT_NEAR(t.shared->Evaluate(0.5f), 2.0f, 1e-5f);

  // In turn: an array in place of an object, a key without a value, an unknown mode, times that
  // run backwards, and a field the curve does not have.
  for (const char* bad : {R"({"curve": [1, 2]})", R"({"curve": {"keys": [{"time": 0}]}})",
                          R"({"curve": {"keys": [{"time": 0, "value": 0, "mode": "bouncy"}]}})",
                          R"({"curve": {"keys": [{"time": 1, "value": 0}, {"time": 0, "value": 0}]}})",
                          R"({"curve": {"keys": [], "wrap": "loop"}})"}) {
    Tuning u;
    EXPECT_THROW(engine::FieldReader<Tuning>::Read(u, engine::Json::parse(bad), ctx), engine::ContentError) << bad;
  }
}

}  // namespace
