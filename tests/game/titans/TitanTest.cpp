// Titans in a level on real physics and navigation: what they notice, who chases,
// how they walk and strike, and how they die.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/animation/Animator.h"
#include "engine/animation/CutsceneDirector.h"
#include "engine/content/StateProbe.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/Hitbox.h"
#include "tests/game/titans/TitanFixture.h"

namespace {

using engine::Vec3;
using titan_test::TitanPlace;

// Runs Titans in a small level and checks what they decide and when their actions take effect.
// Boot sets the level up from named Titans, each with a place and a heading in degrees, and takes
// behaviour text and a player position where a test needs them; Step then advances single frames
// of 1/50 s and RunFor advances seconds. Some tests let a Titan decide for itself, others switch
// its decisions off and put it into a state by hand. The Titans share one chase token, so who
// chases depends on the others in the level. Timed events are checked shortly before and shortly
// after they are due.
class TitanTest : public ::testing::Test, public titan_test::TitanFixture {};

TEST_F(TitanTest, TheGeometryIsHorizontalAndTheDirectionIsSignedToTheRight) {
  EXPECT_EQ(Titan::FloorPosition({1, 5, 2}), Vec3(1, 0, 2));
  EXPECT_EQ(Titan::GetDelta({1, 5, 2}, {4, -3, 6}), Vec3(3, 0, 4));
  // The heights 5 and -3 drop out, which leaves the delta (3, 0, 4) and so a distance of 5.
  EXPECT_FLOAT_EQ(Titan::CheckDistance({1, 5, 2}, {4, -3, 6}), 5.0f);
  Boot({{"Titan0", {0, 0, 0}, 0}});
  engine::Node& from = titan("Titan0").node();
  engine::Node& to = engine::EngineView::Current().CreateObject("Mark").node();
  struct Case {
    Vec3 at;
    float angle;
  } const cases[] = {{{0, 9, 5}, 0}, {{5, 0, 5}, 45}, {{-5, 0, 5}, -45}, {{5, 0, 0}, 90}, {{0, 0, -5}, 180}};
  for (const Case& c : cases) {
    to.position(c.at);
    const Titan::DirectionToOther d = Titan::GetDirectionToOther(from, to);
    EXPECT_EQ(d.Vector.y, 0.0f);
    EXPECT_NEAR(std::fabs(d.Angle), std::fabs(c.angle), 1e-3f) << "at " << titan_test::V(c.at);
    // Straight behind, +180 and -180 are the same direction, so there only the size of the angle
    // is checked. Elsewhere the sign counts: (5, 0, 5) gives +45 to the right and (-5, 0, 5) gives
    // -45 to the left.
    if (c.angle != 180) {
      EXPECT_NEAR(d.Angle, c.angle, 1e-3f) << "at " << titan_test::V(c.at);
    }
  }
}

// The Titan faces +z with a 60-degree half-angle; its body reaches 8 (16 scaled by 2).
TEST_F(TitanTest, ThePlayerIsNoticedInTheConeWithinReachAndAtAnyAngleVeryClose) {
  // The cases sit in pairs around each limit. At scale 1 the player is seen at 27 and not at 29
  // ahead, and at 11.5 but not at 12.5 behind. The one at (20, 1, 5) is about 20.6 away, near
  // enough to be seen ahead, but about 76 degrees off the heading and so outside the 60-degree
  // cone.
  struct Case {
    float scale;
    Vec3 player;
    bool noticed;
    const char* where;
  } const cases[] = {
      {1, {0, 1, 27}, true, "ahead, inside body size plus view distance"},
      {1, {0, 1, 29}, false, "ahead, beyond it"},
      {1, {20, 1, 5}, false, "off the cone, beyond the near distance"},
      {1, {11.5f, 1, 0}, true, "beside it, within body size plus the near distance"},
      {1, {0, 1, -11.5f}, true, "behind it, within the near distance"},
      {1, {0, 1, -12.5f}, false, "behind it, just beyond"},
      {2, {0, 1, 35}, true, "scaled by 2: 16 farther than the view distance"},
      {2, {0, 1, -19.5f}, true, "scaled by 2, behind, within 16 plus the near distance"},
  };
  Boot({{"Titan0", {0, 0, 0}, 0}});
  Titan& t = titan("Titan0");
  // It stays where it is and keeps facing +z, whatever it decides.
  t.agent()->enabled(false);
  for (const Case& c : cases) {
    // Undoes any turn from the case before, which would swing the cone away from +z and make the
    // next position mean something else.
    t.node().rotation(engine::Quat::identity());
    t.node().localScale({c.scale, c.scale, c.scale});
    PutPlayer(c.player);
    Step(2);
    EXPECT_EQ(t.playerInView(), c.noticed) << c.where;
  }
}

TEST_F(TitanTest, OnlyOneTitanChasesAndAnotherTakesOverWhenTheChaserDies) {
  // Both Titans face -z with the player 25 units away and about 53 degrees off their heading (20
  // across, 15 ahead), so both notice it and compete for the chase. The fixed half-second walk
  // makes the loser decide again soon.
  Boot({{"TitanA", {-20, 0, 0}, 180}, {"TitanB", {20, 0, 0}, 180}}, titan_test::Behaviour(R"("walkTime": [0.5, 0.5])"),
       {0, 1.08f, -15});
  Titan& a = titan("TitanA");
  Titan& b = titan("TitanB");
  int chasers = 0;
  for (int frame = 0; frame < 100; ++frame) {
    Step();
    chasers = (a.chasing() ? 1 : 0) + (b.chasing() ? 1 : 0);
    // Checked on each frame and not just at the end, because two chasers for a single frame would
    // already break the rule.
    ASSERT_LE(chasers, 1) << "frame " << frame;
  }
  ASSERT_EQ(chasers, 1) << "both see the player: one of them chases";
  Titan& chaser = a.chasing() ? a : b;
  Titan& other = a.chasing() ? b : a;
  EXPECT_EQ(chaser.Walk().target.get(), &player().node());
  EXPECT_EQ(other.Walk().target.get(), &tower().node()) << "the other may not chase: it heads for the tower";

  chaser.GetKill();
  // The token is free as soon as GetKill returns; no step is needed in between.
  EXPECT_FALSE(chaser.chasing());
  // Its walk to the tower lasts half a second; its next decision takes the free token.
  RunFor(1);
  EXPECT_TRUE(other.chasing());
  EXPECT_EQ(other.Walk().target.get(), &player().node());
}

// A fallen Titan lies as a ragdoll and takes no room among the walkers: another
// walks right up to where it fell. Left among them, it held that spot for good,
// and the last Titans of a level could stand boxed in by the fallen for ever.
TEST_F(TitanTest, AnotherTitanWalksThroughWhereOneFell) {
  // Chasing is switched off and the player is far away, so the player cannot draw the walker from
  // the goal set below.
  Boot({{"Walker", {0, 0, 0}, 0}, {"Fallen", {0, 0, 12}, 0}}, titan_test::Behaviour(R"("chasePlayer": false)"),
       {0, 1.08f, -80});
  titan("Fallen").GetKill();
  Titan& t = titan("Walker");
  engine::SceneObject& goal = engine::EngineView::Current().CreateObject("Goal");
  goal.node().position({0, 0, 12});
  // The walk's target and end condition are filled in before ChangeState enters it, so that the
  // walk starts out with this goal.
  t.Walk().target = &goal.node();
  t.Walk().untilReachGoal = true;
  t.Walk().goalRadius = 1;
  t.ChangeState(t.Walk());
  RunFor(6);
  EXPECT_LT(Vec3::Distance(t.node().position().horizontal(), Vec3(0, 0, 12)), 1.0f);
}

TEST_F(TitanTest, AChaserDestroyedWithItsObjectCountsAsNone) {
  // The player stands 25 units straight ahead of the Titan, so five frames are enough for it to
  // take the chase.
  Boot({{"Titan0", {0, 0, 0}, 180}}, titan_test::kCalmBehaviour, {0, 1.08f, -25});
  Step(5);
  ASSERT_TRUE(titan("Titan0").chasing());
  ASSERT_EQ(game().titanAmount(), 1);
  engine::Destroy(titan("Titan0").sceneObject());
  // The token and the count are read right after the destruction, with no frame in between. The
  // level's list is only read two frames later.
  EXPECT_FALSE(Titan::titanFollowingPlayer);
  EXPECT_EQ(game().titanAmount(), 0);
  Step(2);
  EXPECT_TRUE(game().titans().empty()) << "the level no longer lists it";
}

// A walk whose next corner lies beside the Titan: it stands and turns toward it
// (right or left) until the corner is within 20 degrees, then walks.
TEST_F(TitanTest, AWalkTurnsInPlaceWhileTheCornerIsMoreThanTwentyDegreesOff) {
  struct Case {
    float x;
    const char* turn;
  } const cases[] = {{40, "RotateRight"}, {-40, "RotateLeft"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    // The level is set up again for each case, so both turns start at heading 0. The goal then
    // lies exactly 90 degrees to the right or to the left.
    Boot({{"Titan0", {0, 0, 0}, 0}}, titan_test::Behaviour(R"("chasePlayer": false)"), {0, 1.08f, -80});
    Titan& t = titan("Titan0");
    engine::SceneObject& goal = engine::EngineView::Current().CreateObject("Goal");
    goal.node().position({c.x, 0, 0});
    t.Walk().target = &goal.node();
    t.Walk().untilReachGoal = true;
    t.Walk().goalRadius = 1;
    t.ChangeState(t.Walk());
    Step(5);
    ASSERT_EQ(t.currentAnimState(), c.turn);
    EXPECT_TRUE(t.agent()->isStopped());

    float heading = 90;
    int frames = 0;
    // The frame limit keeps a Titan that never finishes its turn from hanging the test; the
    // expectation of Walk after the loop then fails instead.
    while (t.currentAnimState() == c.turn && frames++ < 1000) {
      EXPECT_LT(Vec3::Distance(t.node().position().horizontal(), Vec3::zero()), 0.05f) << "turns where it stands";
      const float now = Vec3::Angle(t.node().forward(), Vec3(c.x, 0, 0));
      // The angle has no sign, so one check serves both turns: it may only shrink, or stay the
      // same while the turn has yet to begin.
      EXPECT_LE(now, heading + 1e-3f) << "frame " << frames;
      heading = now;
      Step();
    }
    EXPECT_EQ(t.currentAnimState(), "Walk");
    // The last angle was read before the step that ended the turn, so it can differ from the limit
    // by part of one frame's rotation. The half degree allows for that.
    EXPECT_NEAR(heading, Titan::maxRotationWalking, 0.5f) << "walks on once within 20 degrees";
    EXPECT_FALSE(t.agent()->isStopped());
    RunFor(1);
    EXPECT_GT(std::fabs(t.node().position().x), 1.0f) << "and moves toward the goal";
  }
}

// Once on its way, a Titan whose heading the steering bends off its corner walks on
// up to 45 degrees (stopping at 20, it met the bend again each time it set off and
// stood for good); beyond that it stops and turns as at the start.
TEST_F(TitanTest, OnItsWayATitanWalksOnUntilItsCornerIsFortyFiveDegreesOff) {
  // Both angles are above the 20 degrees that a standing Titan needs before it sets off. 30 is
  // below the 45 allowed on the way, so it walks on; 60 is above, so it stops.
  struct Case {
    float off;
    bool walksOn;
  } const cases[] = {{30, true}, {60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off);
    Boot({{"Titan0", {0, 0, 0}, 0}}, titan_test::Behaviour(R"("chasePlayer": false)"), {0, 1.08f, -80});
    Titan& t = titan("Titan0");
    engine::SceneObject& goal = engine::EngineView::Current().CreateObject("Goal");
    goal.node().position({0, 0, 80});
    t.Walk().target = &goal.node();
    t.Walk().untilReachGoal = true;
    t.Walk().goalRadius = 1;
    t.ChangeState(t.Walk());
    // The wider limit holds only for a Titan already walking, so it has to be on its way before
    // its heading is bent.
    RunFor(1);
    ASSERT_EQ(t.currentAnimState(), "Walk");
    t.node().rotation(engine::Quat::Euler(0, c.off, 0));
    Step();
    // Turning the Titan to the right leaves the goal on its left, hence RotateLeft. A single step
    // is run, so the result reflects the heading just forced on it.
    EXPECT_EQ(t.currentAnimState(), c.walksOn ? "Walk" : "RotateLeft");
    EXPECT_EQ(t.agent()->isStopped(), !c.walksOn);
  }
}

TEST_F(TitanTest, AnAttackOnTheTowerKnocksOffAPartAfterPointThreeSecondsAndEndsAfterOnePointFive) {
  Boot({{"Titan0", {50, 0, 50}, 45}});
  Titan& t = titan("Titan0");
  // Without this the Titan could decide on another state and cut the attack short.
  t.behaviourActive(false);
  ASSERT_EQ(tower().health(), 2);
  t.Attack().attackTarget = &tower().node();
  t.ChangeState(t.Attack());
  EXPECT_EQ(t.currentAnimState(), "Idle") << "the trigger waits for the first physics step";
  // This step counts toward the attack's time. The checks below therefore fall at 0.28 s and 0.34
  // s, around the blow at 0.3 s, and at 1.40 s and 1.54 s, around the end at 1.5 s.
  Step();
  EXPECT_EQ(t.currentAnimState(), "Attack");
  RunFor(0.26f);
  EXPECT_EQ(tower().health(), 2);
  RunFor(0.06f);
  EXPECT_EQ(tower().health(), 1);
  RunFor(1.06f);
  EXPECT_FALSE(t.CurrentState()->Ended());
  RunFor(0.14f);
  EXPECT_TRUE(t.CurrentState()->Ended());
  EXPECT_EQ(tower().health(), 1) << "one blow per attack";
}

TEST_F(TitanTest, AnAttackOnThePlayerArmsTheFistFromOnePointOneToOnePointSixAndACutShortOneLeavesItArmed) {
  Boot({{"Titan0", {0, 0, 0}, 0}}, titan_test::kCalmBehaviour, {0, 1.08f, 30});
  Titan& t = titan("Titan0");
  t.behaviourActive(false);
  Hitbox& fist = *t.AttackHitboxes().at(0);
  ASSERT_FALSE(fist.sceneObject().activeSelf()) << "off until a strike";
  // The target is set before the state is entered because it decides which attack is played: the
  // player brings AttackPlayer with its three seconds, the tower the shorter Attack.
  auto attackPlayer = [&] {
    t.Attack().attackTarget = &player().node();
    t.ChangeState(t.Attack());
  };
  auto groundHits = [this] { return RootsNamed("GroundHit"); };

  attackPlayer();
  // The waits add up to 1.08 s and 1.12 s around the arming at 1.1 s, 1.42 s just after the ground
  // hit, 1.62 s just after the disarming at 1.6 s, and 3.02 s just after the end.
  RunFor(1.08f);
  EXPECT_EQ(t.currentAnimState(), "AttackPlayer");
  EXPECT_FALSE(fist.IsActive());
  RunFor(0.04f);
  EXPECT_TRUE(fist.IsActive());
  EXPECT_TRUE(fist.sceneObject().activeSelf());
  EXPECT_EQ(groundHits(), 0);
  RunFor(0.3f);
  EXPECT_EQ(groundHits(), 1) << "the ground shakes at 1.4 s";
  RunFor(0.2f);
  EXPECT_FALSE(fist.IsActive());
  EXPECT_FALSE(fist.sceneObject().activeSelf());
  RunFor(1.4f);
  EXPECT_TRUE(t.CurrentState()->Ended()) << "three seconds";

  // Cut short inside the strike window: the fist stays armed through an idle...
  attackPlayer();
  // 1.3 s lies after the arming but before the ground hit at 1.4 s and the disarming at 1.6 s, so
  // both of these are still pending when the idle cuts in.
  RunFor(1.3f);
  ASSERT_TRUE(fist.IsActive());
  t.ChangeState(t.Idle());
  RunFor(2);
  EXPECT_TRUE(fist.IsActive()) << "only the current state's events run";
  // ...until a later attack, on the tower, passes the pending disarm's 1.6 s.
  t.Attack().attackTarget = &tower().node();
  t.ChangeState(t.Attack());
  // The tower attack is over after 1.5 s, but with decisions off the Titan stays in it, so its
  // time runs on past 1.6 s and the old disarm comes due.
  RunFor(1.5f);
  EXPECT_TRUE(fist.IsActive());
  RunFor(0.2f);
  EXPECT_FALSE(fist.IsActive());
  EXPECT_EQ(groundHits(), 2) << "the cut attack's ground hit came with the tower attack too";
}

TEST_F(TitanTest, ToggleRagdollSwitchesTheBonesTheSolidCollidersAndTheAnimator) {
  Boot({{"Titan0", {0, 0, 0}, 0}});
  Titan& t = titan("Titan0");
  ASSERT_EQ(t.bones().size(), 2u) << "the root and the neck";
  engine::Collider& solid = *t.solidColliders().at(0);
  // Bones, solid collider and Animator have to switch together. A limp body with its Animator on
  // would still be posed, and a solid collider left on would stay in the way of the bones.
  auto expectAnimated = [&](bool animated) {
    for (const auto& bone : t.bones()) EXPECT_EQ(bone->isKinematic(), animated) << bone->sceneObject().name();
    EXPECT_EQ(solid.enabled(), animated);
    EXPECT_EQ(t.animator()->enabled(), animated);
  };
  expectAnimated(true);
  t.ToggleRagdoll(true, {0, -3, 4});
  expectAnimated(false);
  const engine::RigidBody& neck = *t.bones().at(1);
  // Read before any step runs, so gravity has not yet added to it: a push of 4 along z shows up as
  // a speed of 4.
  EXPECT_NEAR(neck.velocity().z, 4.0f, 1e-3f) << "pushed, its mass ignored";
  EXPECT_LT(neck.velocity().y, 0.0f);
  RunFor(1);
  EXPECT_LT(neck.position().y, 14.0f) << "the limp body falls";
  t.ToggleRagdoll(false, {});
  expectAnimated(true);
}

// The player's strike: the Titan stops, plays its cutscene with the player in it,
// hands the player back at 0.7 s, dies at the cutscene's GetKill and ends the level.
TEST_F(TitanTest, TheKillGoesFromHitBeginThroughTheCutsceneToDeathAndTheLevelsVictory) {
  Boot({{"Titan0", {0, 0, 0}, 0}}, titan_test::kCalmBehaviour, {0, 1.08f, -30});
  Titan& t = titan("Titan0");
  int deaths = 0;
  // Counts the calls instead of noting that one came, so a second death signal would show as well.
  t.onDeath.Subscribe([&] { ++deaths; });
  Step(5);
  ASSERT_EQ(game().state(), Game::GameState::Play);

  t.HitBegin();
  EXPECT_EQ(t.stateName(), "GettingHit");
  EXPECT_FALSE(t.behaviourActive());
  EXPECT_FALSE(engine::EngineView::Current().FindObject("Titan0")->node().Find("Marker")->sceneObject().activeSelf());
  EXPECT_TRUE(t.agent()->isStopped());

  // No real strike leads up to this, so the player is put into its attack by hand; otherwise the
  // hand-back to Moving could not be seen.
  player().CurrentState(PlayerController::State::Attack);
  engine::Animator& hero = *player().playerAnimator();
  t.GetHit(hero);
  EXPECT_TRUE(t.director()->isPlaying());
  EXPECT_EQ(t.director()->GetBinding(Titan::kPlayerTrack), &hero.sceneObject());
  // The three waits reach 0.66 s, 0.76 s and 1.06 s, which puts the hand-back at 0.7 s and the
  // death at 1 s each between two checks.
  RunFor(0.66f);
  EXPECT_EQ(player().CurrentState(), PlayerController::State::Attack) << "still in the strike";
  EXPECT_EQ(std::string(hero.GetCurrentAnimatorStateInfo().name), "KillStrike");
  RunFor(0.1f);
  EXPECT_EQ(player().CurrentState(), PlayerController::State::Moving) << "handed back after 0.7 s and a frame";
  EXPECT_FALSE(t.IsDead());
  RunFor(0.3f);
  EXPECT_TRUE(t.IsDead()) << "the cutscene's signal at 1 s";
  EXPECT_EQ(t.stateName(), "Die");
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(t.bones().at(0)->isKinematic()) << "a ragdoll";
  EXPECT_EQ(game().titansKilled(), 1);
  // This was the level's only Titan, so its death is enough to win.
  EXPECT_EQ(game().state(), Game::GameState::Success);
}

// The chaser keeps its chase only when it decides again more than maxChaseTime
// (1 s) after the chase began; decided sooner, it gives the token back.
struct ChaseCase {
  // A range in JSON, put into the behaviour text as it is. Equal ends fix the length of the chase,
  // so the moment of the next decision is known.
  const char* chaseTime;
  bool keeps;
};

class TitanChaseTimeTest : public ::testing::TestWithParam<ChaseCase>, public titan_test::TitanFixture {};

TEST_P(TitanChaseTimeTest, AChaserDecidingBeforeMaxChaseTimeDropsTheChaseAndAfterItKeepsIt) {
  Boot({{"Titan0", {0, 0, 0}, 180}},
       titan_test::Behaviour(std::string(R"("maxChaseTime": 1, "chaseTime": )") + GetParam().chaseTime),
       {0, 1.08f, -25});
  Titan& t = titan("Titan0");
  Step(3);
  ASSERT_TRUE(t.chasing());
  bool dropped = false;
  for (int frame = 0; frame < 200; ++frame) {
    Step();
    // Remembers a drop once seen. The player is still in view, so the Titan may take the token
    // again, and a look at the last frame alone could miss it.
    dropped = dropped || !t.chasing();
  }
  EXPECT_EQ(dropped, !GetParam().keeps);
}

// Against a limit of 1 s, a walk of 0.4 s brings the next decision too early and the chase is
// dropped, while one of 1.5 s brings it late enough to keep it. The 200 frames are 4 s, room for
// more than one decision in either case.
INSTANTIATE_TEST_SUITE_P(WalkLengths, TitanChaseTimeTest,
                         ::testing::Values(ChaseCase{"[0.4, 0.4]", false}, ChaseCase{"[1.5, 1.5]", true}));

TEST_F(TitanTest, NextToTheTowerAtNoChanceItStrikesWhenItsThirdIdleInARowEnds) {
  Boot({{"Titan0", {55, 0, 50}, 0}}, titan_test::Behaviour(R"("chasePlayer": false, "idleTime": [0.2, 0.2])"));
  Titan& t = titan("Titan0");
  int idles = 0;
  std::string last = t.stateName();
  int lastIterations = t.currentStateIterations();
  for (int frame = 0; frame < 200 && t.stateName() != "Attack"; ++frame) {
    Step();
    // Entering Idle again leaves the state's name as it was and changes only the repeat count, so
    // a new idle is told by that number. The idle already running when the loop starts is not
    // counted.
    if (t.stateName() == "Idle" && t.currentStateIterations() != lastIterations) ++idles;
    lastIterations = t.currentStateIterations();
  }
  ASSERT_EQ(t.stateName(), "Attack");
  EXPECT_LE(idles, 2) << "the level-start idle and at most two more";
  EXPECT_EQ(t.Attack().attackTarget.get(), &tower().node());
}

TEST_F(TitanTest, WhileThePlayerIsDeadADecisionLeavesTheTitanAsItIs) {
  Boot({{"Titan0", {0, 0, 0}, 180}}, titan_test::kCalmBehaviour, {0, 1.08f, -25});
  Titan& t = titan("Titan0");
  player().CurrentState(PlayerController::State::Dead);
  // An idle of no length is over at once, so the Titan is due to decide throughout the second that
  // follows. An unchanged repeat count then shows that it did not.
  t.Idle().duration = 0;
  t.ChangeState(t.Idle());
  const int iterations = t.currentStateIterations();
  const bool chased = t.chasing();
  RunFor(1);
  EXPECT_EQ(t.stateName(), "Idle");
  EXPECT_EQ(t.currentStateIterations(), iterations) << "no decision re-entered it";
  EXPECT_EQ(t.chasing(), chased) << "the chaser keeps its token while the player is down";
}

// The dying Titan flashes white, fades back, then darkens to the dead body's
// colours, on every slot of its own mesh; the other Titan keeps its colours.
TEST_F(TitanTest, DyingFlashesAndFadesTheMeshSlotsOfThisTitanAlone) {
  Boot({{"Titan0", {0, 0, 0}, 0}, {"Titan1", {30, 0, 0}, 0}});
  using engine::Color;
  using engine::Material;
  // Main colour then emission of each slot.
  auto colors = [](Titan& t) {
    std::vector<Color> out;
    for (int slot : {0, 1}) {
      const Material& m = *t.meshTitan()->GetMaterial(slot);
      out.push_back(m.GetColor(Material::kColor));
      out.push_back(m.GetColor(Material::kEmission));
    }
    return out;
  };
  auto expectColors = [](const std::vector<Color>& got, const std::vector<Color>& want, const char* when) {
    // The entries are compared in the order the lambda above collects them: main colour and
    // emission of slot 0, then those of slot 1.
    for (size_t i = 0; i < want.size(); ++i) {
      const Color d{got[i].r - want[i].r, got[i].g - want[i].g, got[i].b - want[i].b, got[i].a - want[i].a};
      EXPECT_LT(std::fabs(d.r) + std::fabs(d.g) + std::fabs(d.b) + std::fabs(d.a), 1e-4f) << when << ", entry " << i;
    }
  };
  Titan& dying = titan("Titan0");
  // Has to be read before GetKill, which starts the colour changes. It also serves for the second
  // Titan below, as both start out with the same colours.
  const std::vector<Color> own = colors(dying);
  const Color white{1, 1, 1, 1}, grey{0.2f, 0.2f, 0.2f, 1}, black{0, 0, 0, 1};
  dying.GetKill();
  // The looks are sampled at 0.08 s, 0.28 s and 1.48 s after the death, once in the flash, once
  // between the two fades and once after the darkening.
  Step(4);
  expectColors(colors(dying), {white, white, white, white}, "the flash");
  RunFor(0.2f);
  expectColors(colors(dying), own, "back to its own colours");
  RunFor(1.2f);
  expectColors(colors(dying), {grey, black, grey, black}, "the dead body");
  expectColors(colors(titan("Titan1")), own, "the other Titan");
}

// The game's own Titan kinds read as behaviour and drive a Titan.
class TitanKindTest : public ::testing::TestWithParam<const char*>, public titan_test::TitanFixture {};

TEST_P(TitanKindTest, TheGamesKindReadsAndItsTitanDecides) {
  // Reads the file from the source tree and hands its text to Boot, the way other tests pass their
  // own behaviour, so a kind the reader cannot take in fails here.
  std::ifstream file(std::string(TITANS_SOURCE_DIR) + "/content/assets/titans/" + GetParam() + ".json");
  ASSERT_TRUE(file) << GetParam();
  std::stringstream text;
  text << file.rdbuf();
  Boot({{"Titan0", {0, 0, 0}, 180}}, text.str(), {0, 1.08f, -25});
  Titan& t = titan("Titan0");
  EXPECT_GT(t.behaviour().viewAngle, 0.0f);
  bool chased = false;
  for (int frame = 0; frame < 500 && !chased; ++frame) {  // ten seconds
    Step();
    chased = t.chasing();
  }
  EXPECT_TRUE(chased) << "it notices the player in front of it and goes for it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TitanKindTest, ::testing::Values("HeavyTitan", "QuickTitan"));

TEST_F(TitanTest, TheProbeListsEveryTitansStatePositionDeathAndChase) {
  // Only TitanA faces the player. TitanB looks the other way with the player 25 units off, beyond
  // what it notices behind it, so the chase is sure to be TitanA's.
  Boot({{"TitanA", {-20, 0, 0}, 180}, {"TitanB", {20, 0, 0}, 0}}, titan_test::kCalmBehaviour, {0, 1.08f, -15});
  Step(3);
  titan("TitanB").GetKill();
  const nlohmann::json probe = engine::CollectProbe(world.engine(), world.registry());
  ASSERT_TRUE(probe.contains("Titan")) << probe.dump();
  const nlohmann::json& titans = probe["Titan"]["titans"];
  ASSERT_EQ(titans.size(), 2u) << probe.dump();
  EXPECT_EQ(titans[0]["name"], "TitanA");
  EXPECT_EQ(titans[0]["state"], "Walk");
  EXPECT_EQ(titans[0]["chasing"], true);
  EXPECT_EQ(titans[0]["IsDead"], false);
  // The tolerance of a whole unit covers the few steps TitanA has already walked.
  EXPECT_NEAR(titans[0]["position"][0].get<float>(), -20.0f, 1.0f);
  EXPECT_EQ(titans[1]["name"], "TitanB");
  EXPECT_EQ(titans[1]["state"], "Die");
  EXPECT_EQ(titans[1]["IsDead"], true);
  EXPECT_EQ(titans[1]["chasing"], false);
}

// Its coins' worth goes to the player as it dies; the coins come one every two physics steps.
TEST_F(TitanTest, ADyingTitanCreditsItsCoinsAtOnceAndDropsThemTwoPhysicsStepsApart) {
  Boot({{"Titan0", {0, 0, 0}, 0}});
  auto coins = [this] { return RootsNamed("Coin"); };
  const int before = player().realCoins();
  titan("Titan0").GetKill();
  // The whole worth is there as soon as GetKill returns, though only one coin lies in the level by
  // then. Credit must not wait for the coins to drop or be collected.
  EXPECT_EQ(player().realCoins(), before + 5 * PlayerController::kCoinValue);
  EXPECT_EQ(coins(), 1) << "the first at once";
  // Entry i holds the count after i + 1 steps. With one coin at once and another every second step
  // it reads 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, so entry 4 is 3 and entry 7 is 5.
  std::vector<int> made;
  for (int step = 0; step < 10; ++step) {
    Step();  // one physics step a frame
    made.push_back(coins());
  }
  // Never two at once, all five within eight steps, and none after.
  for (size_t i = 1; i < made.size(); ++i) EXPECT_LE(made[i] - made[i - 1], 1) << "step " << i;
  EXPECT_LE(made[0], 2);
  EXPECT_EQ(made[7], 5);
  EXPECT_EQ(made.back(), 5);
  EXPECT_EQ(made[4], 3) << "one every two steps";
  EXPECT_EQ(player().uiCoins(), 0) << "shown only as the coins reach the player";
}

TEST_F(TitanTest, ATriggerIsNeverFiredTwiceInARowAndReenteringAStateCountsTheRepeats) {
  Boot({{"Titan0", {0, 0, 0}, 0}});
  Titan& t = titan("Titan0");
  t.behaviourActive(false);
  engine::Animator& a = *t.animator();
  t.setAnim("Walk");
  ASSERT_TRUE(a.GetBool("Walk"));
  // Cleared by hand so that a second firing would show. No step is run in this test, so the
  // Animator does not use up the trigger by itself.
  a.ResetTrigger("Walk");
  t.setAnim("Walk");
  EXPECT_FALSE(a.GetBool("Walk")) << "the same trigger again fires nothing";
  t.setAnim("Idle");
  t.setAnim("Walk");
  EXPECT_TRUE(a.GetBool("Walk")) << "after another one it fires again";

  t.ChangeState(t.Idle());
  t.ChangeState(t.Idle());
  t.ChangeState(t.Idle());
  // Three entries in a row make two repeats, since the first one counts as 0. Changing to another
  // state starts the count over.
  EXPECT_EQ(t.currentStateIterations(), 2);
  t.ChangeState(t.Walk());
  EXPECT_EQ(t.currentStateIterations(), 0);
}

}  // namespace
