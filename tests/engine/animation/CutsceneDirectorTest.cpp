// The cutscene director plays a timeline from content on the objects bound to its
// tracks: an animation track drives the bound state machine (bound again at run
// time, as the kill sequence binds the player), a signal track calls a method on
// time, an activation track switches an object on and off; and the faults content
// can make in a timeline.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/CutsceneDirector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/engine/animation/BootFault.h"
#include "tests/support/TestWorld.h"

namespace cutscene_test {

// Notes the director's time at each call a signal makes.
class KillReceiver : public engine::Component {
 public:
  std::vector<float> calledAt;
  void GetKill() { calledAt.push_back(director_->time()); }
  static void Properties(engine::PropertyDeclaration<KillReceiver>& p) {
    p.Add("director", &KillReceiver::director_).Method("GetKill", &KillReceiver::GetKill);
  }

 private:
  engine::Ref<engine::CutsceneDirector> director_;
};

// Plays the director from its first Update.
class Starter : public engine::Component {
 public:
  engine::CutsceneDirector* director = nullptr;
  void Update() override {
    if (director && !played_) director->Play();
    played_ = true;
  }

 private:
  bool played_ = false;
};

}  // namespace cutscene_test

namespace {

using engine::CutsceneDirector;
using engine::SceneObject;
using cutscene_test::Starter;

// "Kill" walks its object 2 units along x over its 2 seconds and holds there.
constexpr const char* kController = R"({
  "states": [
    {"name": "Idle", "length": 1},
    {"name": "Kill", "loop": false, "clip": {"curves": [
      {"property": "Node.localPosition.x", "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 2}]}]}}
  ],
  "defaultState": "Idle"
})";

constexpr const char* kTimeline = R"({
  "duration": 3,
  "tracks": [
    {"name": "PlayerTrack", "type": "Animation", "clips": [{"start": 0.5, "end": 2.5, "state": "Kill"}]},
    {"name": "Door", "type": "Activation", "clips": [{"start": 1, "end": 2}]},
    {"name": "Events", "type": "Signal", "signals": [{"time": 1.5, "method": "KillReceiver.GetKill"}]}
  ]
})";

constexpr float kDt = 0.125f;  // exact in binary, so times land on the clips' edges

class CutsceneDirectorTest : public ::testing::Test {
 protected:
  CutsceneDirectorTest() {
    engine::RegisterAnimationComponents(world.registry());
    world.registry().Register<cutscene_test::KillReceiver>();
    world.WriteFile("assets/animators/Hero.json", kController);
    world.WriteFile("assets/cutscenes/Kill.json", kTimeline);
    // The content binds the stand-in to "PlayerTrack"; the tests bind the player.
    world.Scene("Level", R"({"objects": [
      {"name": "Stage", "components": [{"type": "CutsceneDirector", "timeline": "cutscenes/Kill",
        "bindings": [{"track": "PlayerTrack", "object": "StandIn"}, {"track": "Door", "object": "Door"},
                     {"track": "Events", "object": "Titan"}]}]},
      {"name": "Player", "components": [{"type": "Animator", "controller": "animators/Hero"}]},
      {"name": "StandIn", "components": [{"type": "Animator", "controller": "animators/Hero"}]},
      {"name": "Door"},
      {"name": "Titan", "components": [{"type": "KillReceiver", "director": "Stage"}]}]})");
    world.engine().Boot("Level");
    director = world.engine().FindFirstObjectOfType<CutsceneDirector>();
    receiver = world.engine().FindFirstObjectOfType<cutscene_test::KillReceiver>();
    for (const char* name : {"Player", "StandIn", "Door"}) Object(name);
  }

  // Looked up once at boot: the door is switched off later.
  SceneObject& Object(const std::string& name) {
    if (!objects.count(name)) objects[name] = world.engine().FindObject(name);
    return *objects.at(name);
  }
  float X(const std::string& name) { return Object(name).node().localPosition().x; }
  std::string State(const std::string& name) {
    return std::string(Object(name).GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo().name);
  }
  // Runs frames until the director's time reaches `seconds`.
  void RunTo(float seconds) {
    while (director->isPlaying() && director->time() < seconds) world.Step(1, kDt);
  }

  testing_support::TestWorld world;
  CutsceneDirector* director = nullptr;
  cutscene_test::KillReceiver* receiver = nullptr;
  std::map<std::string, SceneObject*> objects;
};

TEST_F(CutsceneDirectorTest, PlayerTrackBoundAtRunTimeDrivesTheMachineAndTheSignalFiresOnTime) {
  ASSERT_NE(director, nullptr);
  EXPECT_FLOAT_EQ(director->duration(), 3.0f);
  EXPECT_FALSE(director->isPlaying());
  ASSERT_TRUE(director->SetBinding("PlayerTrack", &Object("Player")));
  EXPECT_EQ(director->GetBinding("PlayerTrack"), &Object("Player"));

  director->Play();
  EXPECT_TRUE(director->isPlaying());
  EXPECT_FLOAT_EQ(director->time(), 0.0f);

  RunTo(0.25f);
  EXPECT_EQ(State("Player"), "Idle");  // before the clip
  RunTo(1.0f);
  EXPECT_EQ(State("Player"), "Kill");
  EXPECT_FLOAT_EQ(X("Player"), 0.5f);
  EXPECT_TRUE(receiver->calledAt.empty());
  RunTo(1.5f);
  EXPECT_FLOAT_EQ(X("Player"), 1.0f);
  ASSERT_EQ(receiver->calledAt.size(), 1u);
  EXPECT_FLOAT_EQ(receiver->calledAt[0], 1.5f);
  EXPECT_FLOAT_EQ(X("StandIn"), 0.0f);  // no longer bound
  EXPECT_EQ(State("StandIn"), "Idle");

  // Past its clip the state ends on its last pose; the cutscene ends at its duration.
  RunTo(3.0f);
  EXPECT_FLOAT_EQ(X("Player"), 2.0f);
  EXPECT_FALSE(director->isPlaying());
  EXPECT_FLOAT_EQ(director->time(), 3.0f);
  world.Step(4, kDt);
  EXPECT_EQ(receiver->calledAt.size(), 1u);

  // Playing again starts over from 0 and fires the signal once more. Played from
  // inside a frame (as game code does), the frame shows time 0 and time runs from the next.
  world.engine().CreateObject("Starter").AddComponent<Starter>().director = director;
  world.Step(1, kDt);
  EXPECT_TRUE(director->isPlaying());
  EXPECT_FLOAT_EQ(director->time(), 0.0f);
  EXPECT_FLOAT_EQ(X("Player"), 2.0f);
  RunTo(3.0f);
  EXPECT_EQ(receiver->calledAt.size(), 2u);
}

TEST_F(CutsceneDirectorTest, ABigStepStillLandsTheStateOnTheEndOfItsClip) {
  director->SetBinding("PlayerTrack", &Object("Player"));
  director->Play();
  director->Advance(1.0f);
  EXPECT_FLOAT_EQ(X("Player"), 0.5f);
  director->Advance(1.75f);  // 2.75: past the clip's end at 2.5
  EXPECT_FLOAT_EQ(X("Player"), 2.0f);
  EXPECT_EQ(receiver->calledAt.size(), 1u);
}

TEST_F(CutsceneDirectorTest, ActivationTrackSwitchesOnForItsClipAndTheObjectComesBackAfter) {
  SceneObject& door = Object("Door");
  ASSERT_TRUE(door.activeSelf());
  director->Play();
  EXPECT_FALSE(door.activeSelf());  // off outside its clip, from the first moment
  RunTo(1.0f);
  EXPECT_TRUE(door.activeSelf());
  RunTo(1.875f);
  EXPECT_TRUE(door.activeSelf());
  RunTo(2.0f);
  EXPECT_FALSE(door.activeSelf());
  RunTo(3.0f);
  EXPECT_FALSE(director->isPlaying());
  EXPECT_TRUE(door.activeSelf());  // as it was before the cutscene
}

TEST_F(CutsceneDirectorTest, StopEndsTheCutsceneWhereItIs) {
  SceneObject& door = Object("Door");
  director->SetBinding("PlayerTrack", &Object("Player"));
  director->Play();
  RunTo(1.25f);
  ASSERT_TRUE(door.activeSelf());
  director->Stop();
  EXPECT_FALSE(director->isPlaying());
  EXPECT_FLOAT_EQ(director->time(), 0.0f);
  EXPECT_TRUE(door.activeSelf());
  world.Step(20, kDt);  // past the signal's time: nothing fires, the door stays as it was
  EXPECT_TRUE(receiver->calledAt.empty());
  EXPECT_FLOAT_EQ(director->time(), 0.0f);
  EXPECT_TRUE(door.activeSelf());
}

TEST_F(CutsceneDirectorTest, UpdateModePicksTheClockThatPausingStops) {
  struct Case {
    engine::AnimatorUpdateMode mode;
    float timeAfterOneSecondPaused;
  };
  for (const Case c : {Case{engine::AnimatorUpdateMode::Normal, 0.0f}, Case{engine::AnimatorUpdateMode::UnscaledTime, 1.0f}}) {
    director->updateMode(c.mode);
    director->Play();
    engine::Time::timeScale(0.0f);
    world.Step(8, kDt);
    engine::Time::timeScale(1.0f);
    EXPECT_FLOAT_EQ(director->time(), c.timeAfterOneSecondPaused);
  }
}

TEST_F(CutsceneDirectorTest, BindingAnUnknownTrackIsLoggedAndChangesNothing) {
  engine::LogCapture log;
  EXPECT_FALSE(director->SetBinding("Camera", &Object("Player")));
  EXPECT_EQ(log.Count("CutsceneDirector on 'Stage': SetBinding of unknown track 'Camera'"), 1);
  EXPECT_EQ(director->GetBinding("PlayerTrack"), &Object("StandIn"));
}

TEST(CutsceneContentTest, FaultyTimelinesAreContentErrorsNamingFileAndField) {
  struct Case {
    const char* json;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"tracks": [{"type": "Signal"}]})", "tracks[0].name: a track needs a name"},
      {R"({"tracks": [{"name": "A", "type": "Signal"}, {"name": "A", "type": "Signal"}]})",
       "tracks[1].name: track 'A' is declared twice"},
      {R"({"tracks": [{"name": "A"}]})", "tracks[0].type: a track needs a type"},
      {R"({"tracks": [{"name": "A", "type": "Sound"}]})", "expected one of Animation, Activation, Signal"},
      {R"({"tracks": [{"name": "A", "type": "Animation", "clips": [{"start": 1, "end": 1, "state": "S"}]}]})",
       "tracks[0].clips[0].end: a clip must end after it starts"},
      {R"({"tracks": [{"name": "A", "type": "Animation", "clips": [{"start": 0, "end": 1}]}]})",
       "tracks[0].clips[0].state: an animation clip needs the state it drives"},
      {R"({"tracks": [{"name": "A", "type": "Activation", "clips": [{"start": 0, "end": 2}, {"start": 1, "end": 3}]}]})",
       "tracks[0].clips[1].start: clips come in order and do not overlap"},
      {R"({"tracks": [{"name": "A", "type": "Activation", "clips": [{"start": -1, "end": 2}]}]})",
       "tracks[0].clips[0].start: a clip cannot start before the timeline"},
      {R"({"tracks": [{"name": "A", "type": "Activation", "signals": [{"time": 1, "method": "KillReceiver.GetKill"}]}]})",
       "tracks[0].signals: only a Signal track has signals"},
      {R"({"tracks": [{"name": "A", "type": "Signal", "signals": [{"time": 1, "method": "KillReceiver.Kill"}]}]})",
       "tracks[0].signals[0].method: "},
      {R"({"tracks": [{"name": "A", "type": "Signal", "signals": [{"time": 1, "method": "Nobody.GetKill"}]}]})",
       "tracks[0].signals[0].method: "},
      {R"({"duration": 1, "tracks": [{"name": "A", "type": "Activation", "clips": [{"start": 0, "end": 2}]}]})",
       "duration: the timeline lasts"},
      {R"({"tracks": [{"name": "A", "type": "Signal", "bogus": 1}]})", "bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    testing_support::TestWorld w;
    engine::RegisterAnimationComponents(w.registry());
    w.registry().Register<cutscene_test::KillReceiver>();
    w.WriteFile("assets/Bad.json", c.json);
    w.Scene("Level", R"({"objects": [{"name": "S", "components": [{"type": "CutsceneDirector", "timeline": "Bad"}]}]})");
    const std::string what = animation_test::BootFault(w, "Level");
    EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
  }
}

TEST(CutsceneContentTest, ABindingToATrackTheTimelineLacksIsAContentError) {
  testing_support::TestWorld w;
  engine::RegisterAnimationComponents(w.registry());
  w.WriteFile("assets/Short.json", R"({"tracks": [{"name": "Door", "type": "Activation", "clips": [{"start": 0, "end": 1}]}]})");
  w.Scene("Level", R"({"objects": [{"name": "S", "components": [{"type": "CutsceneDirector", "timeline": "Short",
    "bindings": [{"track": "Doors", "object": "S"}]}]}]})");
  const std::string what = animation_test::BootFault(w, "Level");
  EXPECT_NE(what.find("bindings[0].track: the timeline has no track 'Doors'"), std::string::npos) << what;
  EXPECT_NE(what.find("Level.json"), std::string::npos) << what;
}

}  // namespace
