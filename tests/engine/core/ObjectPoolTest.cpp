// Spawn and Despawn: instances of a template reused, put back as they were built,
// more made when more are out at once, and gone with their scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Quat;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

// Counts its uses the way a pooled component sees them.
class Uses : public engine::Component {
 public:
  int awakes = 0, enables = 0, disables = 0, starts = 0;
  float speed = 0;  // content's value, changed in play
  static void Properties(engine::PropertyDeclaration<Uses>& p) { p.Add("speed", &Uses::speed); }
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void Start() override { ++starts; }
};

class ObjectPoolTest : public ::testing::Test {
 protected:
  ObjectPoolTest() {
    world.registry().Register<Uses>();
    world.Template("Spark", R"({"name": "Spark", "components": [{"type": "Uses", "speed": 2}],
      "children": [{"name": "Glow", "position": [0, 1, 0], "components": [{"type": "Uses"}]},
                   {"name": "Trail", "active": false}]})");
    world.Scene("Field", R"({"objects": [{"name": "Holder", "position": [5, 0, 0]}]})");
    world.engine().Boot("Field");
  }
  engine::Engine& engine() { return world.engine(); }
  static engine::Node* Child(SceneObject& o, const char* name) { return o.node().Find(name); }
  // A spare of the first scene, and the next scene loaded in its place.
  Ref<SceneObject> SpareLeftInAGoneScene() {
    const Ref<SceneObject> spare(engine().Spawn("Spark"));
    engine().Despawn(*spare);
    world.Scene("Next", R"({"objects": []})");
    engine().LoadScene("Next", engine::LoadSceneMode::Single);
    world.Step();
    return spare;
  }

  testing_support::TestWorld world;
};

TEST_F(ObjectPoolTest, ADespawnedInstanceIsTheNextOneSpawnedPutBackAsItWasBuilt) {
  SceneObject& first = engine().Spawn("Spark", Vec3(1, 2, 3));
  world.Step();
  Uses& uses = *first.GetComponent<Uses>();
  // Play changes it: moved, turned, a child hidden, one shown, another taken away and a component switched off.
  Child(first, "Glow")->localPosition(Vec3(9, 9, 9));
  Child(first, "Glow")->sceneObject().SetActive(false);
  Child(first, "Trail")->sceneObject().SetActive(true);
  Child(first, "Trail")->SetParent(nullptr);
  first.node().localScale(Vec3(3, 3, 3));
  uses.enabled(false);

  engine().Despawn(first);
  EXPECT_FALSE(first.activeSelf());
  EXPECT_EQ(uses.disables, 1);
  EXPECT_EQ(engine().FindObject("Spark"), nullptr) << "a spare is out of lookups";
  EXPECT_EQ(engine().pool().spareCount("Spark"), 1u);

  const Quat turned = Quat::Euler(0, 90, 0);
  SceneObject& again = engine().Spawn("Spark", Vec3(4, 0, 0), turned);
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(engine().pool().spareCount("Spark"), 0u);
  EXPECT_TRUE(again.activeSelf());
  EXPECT_NEAR(Vec3::Distance(again.node().position(), Vec3(4, 0, 0)), 0, 1e-5f);
  EXPECT_LT(Quat::Angle(again.node().rotation(), turned), 0.01f);
  EXPECT_EQ(again.node().localScale(), Vec3::one());
  engine::Node* glow = Child(again, "Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->localPosition(), Vec3(0, 1, 0));
  EXPECT_TRUE(glow->sceneObject().activeInHierarchy());
  engine::Node* trail = Child(again, "Trail");
  ASSERT_NE(trail, nullptr) << "a child taken away comes back";
  EXPECT_FALSE(trail->sceneObject().activeSelf());
  EXPECT_TRUE(uses.enabled());
  // Each use is an OnEnable; creation and Start were the first use's.
  world.Step();
  EXPECT_EQ(uses.enables, 2);
  EXPECT_EQ(uses.awakes, 1);
  EXPECT_EQ(uses.starts, 1);
}

TEST_F(ObjectPoolTest, MoreAreMadeWhenMoreAreOutAtOnceAndAllAreReusedAfter) {
  std::vector<SceneObject*> out;
  for (int i = 0; i < 3; ++i) out.push_back(&engine().Spawn("Spark"));
  EXPECT_NE(out[0], out[1]);
  EXPECT_NE(out[1], out[2]);
  for (SceneObject* o : out) engine().Despawn(*o);
  engine().Despawn(*out[0]);  // twice: still one spare
  EXPECT_EQ(engine().pool().spareCount("Spark"), 3u);
  const size_t objects = engine().objectCount();
  std::vector<SceneObject*> again;
  for (int i = 0; i < 4; ++i) again.push_back(&engine().Spawn("Spark"));
  for (int i = 0; i < 3; ++i) EXPECT_NE(std::find(out.begin(), out.end(), again[i]), out.end()) << i;
  EXPECT_EQ(std::find(out.begin(), out.end(), again[3]), out.end()) << "the fourth is new";
  EXPECT_EQ(engine().objectCount(), objects + 3) << "one new instance: a root and its two children";
}

TEST_F(ObjectPoolTest, AFilledPoolWakesNoneAtLoadAndServesPlayWithoutMakingMore) {
  engine::Scene& scene = engine().activeScene();
  engine().FillPool("Spark", 3, scene);
  engine().FillPool("Spark", 2, scene);  // has them already
  world.Step();                          // the holder they were built under goes
  const size_t objects = engine().objectCount();
  EXPECT_EQ(engine().pool().spareCount("Spark"), 3u);
  EXPECT_EQ(engine().pool().madeCount(), 3u);
  EXPECT_EQ(engine().FindObject("Spark"), nullptr) << "built switched off";
  std::vector<SceneObject*> out;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3; ++i) out.push_back(&engine().Spawn("Spark", Vec3(1, 0, 0)));
    world.Step();
    for (int i = 0; i < 3; ++i) engine().Despawn(*out[out.size() - 1 - static_cast<size_t>(i)]);
  }
  EXPECT_EQ(engine().pool().madeCount(), 3u) << "play took up the spares and made none";
  EXPECT_EQ(engine().objectCount(), objects);
  for (SceneObject* o : out) {
    Uses& uses = *o->GetComponent<Uses>();
    EXPECT_EQ(uses.awakes, 1) << "woken at its first spawn, not at the fill";
    EXPECT_EQ(uses.enables, 2);
    EXPECT_EQ(o->node().parent(), nullptr) << "spares stand at the top of their scene";
    EXPECT_TRUE(Child(*o, "Glow")->sceneObject().activeSelf());
    EXPECT_FALSE(Child(*o, "Trail")->sceneObject().activeSelf());
  }
}

TEST_F(ObjectPoolTest, SpawnedUnderAParentAndBackOnTop) {
  engine::Node& holder = engine().FindObject("Holder")->node();
  SceneObject& spark = engine().Spawn("Spark", Vec3(5, 1, 0), Quat::identity(), &holder);
  EXPECT_EQ(spark.node().parent(), &holder);
  EXPECT_NEAR(Vec3::Distance(spark.node().localPosition(), Vec3(0, 1, 0)), 0, 1e-5f);
  engine().Despawn(spark);
  EXPECT_EQ(spark.node().parent(), nullptr) << "a spare does not go with what held it";
  EXPECT_EQ(&engine().Spawn("Spark", Vec3(5, 2, 0), Quat::identity(), &holder), &spark);
  EXPECT_NEAR(Vec3::Distance(spark.node().localPosition(), Vec3(0, 2, 0)), 0, 1e-5f);
}

TEST_F(ObjectPoolTest, AnObjectNotSpawnedIsDestroyedAndSparesGoWithTheirScene) {
  const Ref<SceneObject> plain(engine().Instantiate("Spark"));
  engine().Despawn(*plain);
  EXPECT_FALSE(plain);
  // A part of a spawned instance that despawns itself (a child effect done playing) waits for the instance.
  SceneObject& spark = engine().Spawn("Spark");
  const Ref<SceneObject> glow(Child(spark, "Glow")->sceneObject());
  engine().Despawn(*glow);
  ASSERT_TRUE(glow);
  EXPECT_FALSE(glow->activeSelf());
  engine().Despawn(spark);
  EXPECT_EQ(&engine().Spawn("Spark"), &spark);
  EXPECT_TRUE(glow->activeInHierarchy());

  const Ref<SceneObject> spare = SpareLeftInAGoneScene();
  EXPECT_FALSE(spare);
  EXPECT_EQ(engine().pool().spareCount("Spark"), 0u);
  const Ref<SceneObject> fresh(engine().Spawn("Spark"));
  EXPECT_EQ(&fresh->scene(), &engine().activeScene());
  EXPECT_TRUE(fresh->activeInHierarchy());
}

// Each level fills the pools anew in its own scene; the last level's spares went
// with it, and the pool must not keep a handle on each of them for ever.
TEST_F(ObjectPoolTest, SparesGoneWithTheirSceneAreLetGoWhenTheNextSceneFills) {
  const Ref<SceneObject> spare = SpareLeftInAGoneScene();
  ASSERT_FALSE(spare);
  engine().FillPool("Spark", 2, engine().activeScene());
  EXPECT_EQ(spare.token().use_count(), 1) << "only this test still holds the gone spare's handle";
  EXPECT_EQ(engine().pool().spareCount("Spark"), 2u);
}

}  // namespace
