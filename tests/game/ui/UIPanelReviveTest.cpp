// The revive offer on the real engine, the real scene flow and the real ad
// manager over the local ad network: the countdown and its texts, every answer
// of the network reaching the level as a revive or a failure (never both, never
// neither), the countdown held while a video runs, and the cancel.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/platform/AudioListener.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/PreferencesModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdProvider.h"
#include "game/ads/MediationProvider.h"
#include "game/core/Game.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"
#include "game/ui/UIGenericButton.h"
#include "game/ui/UILevel.h"
#include "game/ui/UIPanelRevive.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdPage.h"
#include "sdk/analytics/GameAnalyticsSdk.h"
#include "sdk/social/SocialSdk.h"
#include "tests/engine/ui/UiTestWorld.h"
#include "tests/game/ui/RevivePanelContent.h"
#include "tests/game/ui/LevelPlayerContent.h"

namespace {

using sdk::AdFill;

// One frame at 60 per second. Delays in the tests are checked to within a few of these: readings
// at 5.95 s and 6.05 s, on either side of the 6 s limit, lie six frames apart.
constexpr float kDt = 1.0f / 60.0f;

// A video that ends when the test says, with the answer the test gives.
class HeldVideo : public AdProvider {
 public:
  // Looked at once a frame by the waiting routine, which reads `reward` in the same frame that it
  // sees this set. Both must therefore hold their final values before the next step.
  bool end = false;
  bool reward = false;
  engine::Routine ShowVideo() override {
    // The answer is no until the end, so a video held open counts as unpaid for as long as the
    // test keeps it waiting.
    GotReward(false);
    while (!end) co_await engine::NextFrame{};
    GotReward(reward);
  }
};

// Everything is public because the two tests with several runs derive a local struct from this
// fixture and drive it from outside, one new instance a run.
class UIPanelReviveTest : public ::testing::Test {
 public:
  UIPanelReviveTest() : ui(1080, 1920, /*headless=*/true) {
    world().engine().AddModule(std::make_unique<engine::PreferencesModule>(prefs));
    listener = &world().engine().AddModule(std::make_unique<engine::AudioListener>());
    // The user, the SDKs, the ad network and the provider's flags are process-wide and outlive a
    // fixture. The outcome test builds twelve in a row, six answers by two causes, and each has to
    // start as the first did.
    User::Forget();
    sdk::GameAnalyticsSdk::Reset();
    sdk::SocialSdk::Reset();
    sdk::AdNetwork::Agent().Reset();
    MediationProvider::started = false;
    MediationProvider::eventISAvailable = false;
    MediationProvider::eventVRAvailable = false;
    RegisterGameComponents(world().registry());
    revive_test::WritePanel(world());
    // There is no ad manager in this template: Play adds it after the boot, so that each test can
    // choose the provider before the frames run.
    world().Template("Global", R"({"name": "Global", "components": [{"type": "Global"}],
      "children": [{"name": "GameMain", "components": [{"type": "GameMain"}]},
                   {"name": "Analytics", "components": [{"type": "AnalyticsController"}]}]})");
    world().Scene("LoaderScene", R"({"objects": [{"template": "Global"}]})");
    for (const char* name : {"MainMenuScene", "UITutorialScene"}) {
      world().Scene(name, R"({"objects": [{"name": "Screen"}]})");
    }
    world().Scene("LevelScene", R"({"objects": [
      {"name": "Game", "components": [{"type": "Game"}]},
      )" + level_test::PlayerObject() + R"(,
      {"name": "Tower", "components": [{"type": "ProtectObjective", "parts": ["Tower/P1", "Tower/P2"]}],
       "children": [{"name": "P1"}, {"name": "P2"}]}]})");
    // Victory and Defeat are bare inactive objects, since the tests ask only which panel is shown
    // and never look inside these two.
    world().Scene("UILevelScene", R"({"objects": [{"name": "UI",
      "components": [{"type": "UILevel", "panelInGame": "UI/InGame", "panelDefeat": "UI/Defeat",
                      "panelVictory": "UI/Victory", "panelRevive": "UI/PanelRevive", "panelMain": "UI/Main"}],
      "children": [{"name": "Main"}, {"name": "InGame", "active": false},
                   {"template": "PanelRevive", "name": "PanelRevive"},
                   {"name": "Victory", "active": false}, {"name": "Defeat", "active": false}]}]})");
  }
  ~UIPanelReviveTest() override {
    sdk::AdNetwork::Agent().Reset();
    User::Forget();
  }

  testing_support::TestWorld& world() { return ui.world; }

  // A returning player's level in play, with ads answering as `fill` says
  // (short ads: a video plays in a second).
  void Play(AdFill fill, bool autoClose = true, AdManager::Provider provider = AdManager::Provider::Mediation,
            std::unique_ptr<AdProvider> given = nullptr) {
    sdk::AdNetworkSettings s;
    s.fill = fill;
    s.loadSeconds = 0.1f;
    s.videoSeconds = 1.0f;
    s.skipSeconds = 0.3f;
    // With this off, the page stays up until a test closes it, and the moment of closing decides
    // the answer. Closed 20 frames on, a third of a second, the video earns nothing; closed after
    // its full second, it pays.
    s.autoClose = autoClose;
    sdk::AdNetwork::Agent().Configure(s);
    prefs.SetInt(User::keyLevel, 2);
    world().engine().Boot("LoaderScene");
    AdManager& made = world().engine().CreateObject("Ads").AddComponent<AdManager>();
    made.provider(provider);
    // A provider passed in wins over the enum. With Null and nothing passed in, neither branch
    // runs and no manager is set here.
    if (given) {
      made.manager(std::move(given));
    } else if (provider == AdManager::Provider::Mediation) {
      // The lambda says that the network can be reached, so the result does not depend on the
      // machine's own connection.
      made.manager(std::make_unique<MediationProvider>(made, [] { return true; }));
    }
    world().RunFor(1.6f, kDt);
    world().Step(2, kDt);
    Game& game = Game::Instance();
    // These subscriptions belong to the Game of the level just loaded, hence after the frames
    // above and before the level starts. A test that moves to another level has to subscribe
    // again.
    game.onLevelFailed.Subscribe([this] { ++failed; });
    game.onRevive.Subscribe([this] { ++revived; });
    game.StartLevel();
    world().Step(1, kDt);
  }

  // The player knocked out (or the tower down), then the offer's first frame.
  void KnockOut(bool dead = true) {
    Game::Instance().PlayerFail(dead);
    // The offer comes up only after a delay, so this polls for up to 120 frames, two seconds. The
    // panel must be hidden beforehand, or the loop ends at once. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    for (int i = 0; i < 120 && !panel().sceneObject().activeSelf(); ++i) world().Step(1, kDt);
    ASSERT_TRUE(panel().sceneObject().activeSelf()) << "the offer came up";
    shownAt = engine::Time::time();
  }
  // Runs frames until `seconds` of game time have passed since the offer came up.
  void RunUntil(float seconds) {
    while (engine::Time::time() - shownAt < seconds - 1e-4f) world().Step(1, kDt);
  }
  // A tap on the revive button once it has come up: it reports 0.1 s later.
  void PressRevive() {
    // Measured from when the offer came up, not from this call. A second press in the same offer
    // therefore doesn't wait again and lands while the first one's video still runs.
    RunUntil(3.0f);
    world().engine().FindObject("UI")->node().Find("PanelRevive/ReviveButton")->sceneObject().GetComponent<engine::Button>()->onClick.Invoke();
    world().RunFor(UIGenericButton::kPressSeconds + kDt, kDt);
  }
  // No frame is stepped, so a check right after this sees only what the cancel does within the
  // click itself.
  void Cancel() { CancelButton().onClick.Invoke(); }
  engine::Button& CancelButton() {
    return *world().engine().FindObject("UI")->node().Find("PanelRevive/CancelButton")->sceneObject().GetComponent<engine::Button>();
  }
  // Frames until the level has an answer (revived or failed) and the ad has gone.
  int Settle() {
    int frames = 0;
    // Waiting for the answer alone is not enough: an ad still closing would leave the sound and
    // the showing flag unsettled. The cap of 600 frames, ten seconds, keeps a missing answer from
    // hanging the test.
    while (frames < 600 && (revived + failed == 0 || AdManager::Instance().ShowingVideo())) {
      world().Step(1, kDt);
      ++frames;
    }
    world().RunFor(UIPanelRevive::kLeaveSeconds + 3 * kDt, kDt);
    return frames;
  }

  // The panel is inactive until the offer comes up, and KnockOut polls it before then, so the
  // search has to include inactive objects.
  UIPanelRevive& panel() { return *UILevel::Instance->GetComponentInChildren<UIPanelRevive>(/*includeInactive=*/true); }
  std::string Label(const char* path) {
    return world().engine().FindObject("UI")->node().Find(std::string("PanelRevive/") + path)->sceneObject().GetComponent<engine::Text>()->text();
  }
  float Fill() {
    return world().engine().FindObject("UI")->node().Find("PanelRevive/Circle")->sceneObject().GetComponent<engine::Image>()->fillAmount();
  }
  // Can be null when no ad page is open, so check it wherever the video may already have gone.
  sdk::AdPage* Page() { return engine::EngineView::Current().FindFirstObjectOfType<sdk::AdPage>(); }
  std::string Shown() { return UILevel::Instance->shownPanel(); }

  ui_test::UiTestWorld ui;
  engine::Preferences prefs;
  engine::AudioListener* listener = nullptr;
  engine::LogCapture log;
  float shownAt = 0;
  // Counters rather than flags, so that a level failed or revived twice shows up as 2.
  int failed = 0;
  int revived = 0;
};

TEST_F(UIPanelReviveTest, EachCauseHasItsOwnTexts) {
  Play(AdFill::Fill);
  struct Case {
    bool dead;
    const char *header, *subtitle, *button;
  } const cases[] = {{true, "REVIVE?", "YOU HAVE BEEN KNOCKED OUT", "REVIVE!"},
                     {false, "REBUILD TOWER?", "YOUR TOWER HAS BEEN DESTROYED", "REBUILD"},
                     {true, "REVIVE?", "YOU HAVE BEEN KNOCKED OUT", "REVIVE!"}};
  // The first cause comes round again as the third case, to show that the texts change back and
  // are not left over from the tower's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dead ? "knocked out" : "tower down");
    KnockOut(c.dead);
    EXPECT_EQ(Label("Header"), c.header);
    EXPECT_EQ(Label("Subtitle"), c.subtitle);
    EXPECT_EQ(Label("ReviveButton/Label"), c.button);
    EXPECT_EQ(panel().dead(), c.dead);
    // Puts the offer away, so that the next KnockOut waits for it to come up anew.
    UILevel::Instance->InGameUI();
  }
}

TEST_F(UIPanelReviveTest, LeftAloneTheCountdownRunsDownAndFailsTheLevelOnceASecondAfterTheCircleEmpties) {
  Play(AdFill::Fill);
  KnockOut();
  engine::SceneObject& reviveButton = world().engine().FindObject("UI")->node().Find("PanelRevive/ReviveButton")->sceneObject();
  EXPECT_FALSE(reviveButton.activeSelf()) << "the revive button waits a moment";
  struct Reading {
    float at;
    const char* number;
    float fill;
  } const readings[] = {{0.5f, "4", 0.9f}, {1.5f, "3", 0.7f}, {2.5f, "2", 0.5f}, {3.5f, "1", 0.3f},
                        {4.5f, "0", 0.1f}, {5.5f, "0", 0.0f}, {5.95f, "0", 0.0f}};
  for (const Reading& r : readings) {
    RunUntil(r.at);
    EXPECT_EQ(Label("Countdown"), r.number) << r.at << " s after the offer";
    // A tolerance of 0.02 on a 5 s circle is 0.1 s, or six frames.
    EXPECT_NEAR(Fill(), r.fill, 0.02f) << r.at << " s after the offer";
    EXPECT_EQ(failed, 0) << r.at << " s after the offer";
    EXPECT_TRUE(reviveButton.activeSelf() == (r.at > UIPanelRevive::kReviveButtonDelay)) << r.at;
  }
  RunUntil(6.05f);
  EXPECT_EQ(failed, 1) << "6 s after the offer";
  EXPECT_TRUE(panel().finished());
  EXPECT_EQ(Game::Instance().state(), Game::GameState::Fail);
  world().RunFor(0.1f, kDt);
  EXPECT_EQ(Shown(), "Defeat");

  // Neither the countdown nor the cancel fails it again, nor does a late revive press.
  Cancel();
  panel().sceneObject().SetActive(true);  // the panel kept up past its end
  world().RunFor(3.0f, kDt);
  reviveButton.GetComponent<engine::Button>()->onClick.Invoke();
  world().RunFor(0.5f, kDt);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(revived, 0);
  EXPECT_FALSE(AdManager::Instance().ShowingVideo()) << "no video is asked for after the level failed";
}

TEST(UIPanelReviveSeconds, TheCountdownShowsWholeSecondsWithinTheOffersLength) {
  // The time is rounded down and kept between zero and the total: 4.99 shows 4, and 7.5 left of 5
  // shows 5. NaN has its own row because it compares false with any bound and has no defined
  // conversion to int.
  struct Case {
    float remaining, total;
    int shown;
  } const cases[] = {{5.0f, 5.0f, 5}, {4.99f, 5.0f, 4}, {0.99f, 5.0f, 0}, {-0.5f, 5.0f, 0},
                     {7.5f, 5.0f, 5}, {2.5f, 2.5f, 2}, {NAN, 5.0f, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(UIPanelRevive::ShownSeconds(c.remaining, c.total), c.shown) << c.remaining << " of " << c.total;
  }
}

TEST(UIPanelReviveOutcomes, EveryAnswerOfTheNetworkRevivesOnlyForAWatchedVideoAndNeverLeavesThePanelUp) {
  struct Case {
    const char* name;
    AdFill fill;
    bool autoClose;
    bool revives;
  };
  // A video the network fails to put up once asked counts as watched: the viewer
  // is not the one to blame.
  const Case cases[] = {{"watched", AdFill::Fill, true, true},       {"no fill", AdFill::NoFill, true, false},
                        {"load failure", AdFill::LoadFail, true, false}, {"show failure", AdFill::ShowFail, true, true},
                        {"skipped", AdFill::Skip, true, false},          {"closed early", AdFill::Fill, false, false}};
  for (const Case& c : cases) {
    for (const bool dead : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (dead ? ", knocked out" : ", tower down"));
      struct Run : UIPanelReviveTest {
        void TestBody() override {}
      } t;
      t.Play(c.fill, c.autoClose);
      t.KnockOut(dead);
      // Any value but zero would do; it makes the reset by the press visible.
      GameMain::Instance().PlaysWithoutAds = 2;
      t.PressRevive();
      EXPECT_EQ(GameMain::Instance().PlaysWithoutAds, 0) << "whatever the video then does";
      // Held while the video runs: the circle and the number stay where the press left them.
      const float fill = t.Fill();
      const std::string number = t.Label("Countdown");
      bool held = true;
      for (int frame = 0; frame < 300 && t.revived + t.failed == 0; ++frame) {
        // Twenty frames is well short of the one-second video, so this close comes too early to
        // earn the revive.
        if (!c.autoClose && frame == 20 && t.Page()) t.Page()->Close();
        // The exact float comparison is meant: a held countdown doesn't change the fill at all,
        // and a single differing frame leaves `held` false for good.
        held = held && t.Fill() == fill && t.Label("Countdown") == number;
        t.world().Step(1, kDt);
      }
      t.Settle();
      EXPECT_TRUE(held) << "the countdown moved while the video ran";
      EXPECT_EQ(t.revived, c.revives ? 1 : 0);
      EXPECT_EQ(t.failed, c.revives ? 0 : 1);
      EXPECT_EQ(t.Shown(), c.revives ? "InGame" : "Defeat") << "the panel gave way";
      EXPECT_FALSE(AdManager::Instance().ShowingVideo());
      EXPECT_FALSE(t.listener->pause()) << "the game's sound is back";
      if (c.revives) {
        EXPECT_EQ(Game::Instance().state(), Game::GameState::Revive) << "play goes on";
      }
    }
  }
}

TEST_F(UIPanelReviveTest, AVideoThatCannotBeHadFailsTheLevelWithinThePress) {
  Play(AdFill::Fill, true, AdManager::Provider::Null);
  KnockOut();
  PressRevive();
  // Settle is left out on purpose: the failure must have arrived within the few frames that
  // PressRevive runs.
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(panel().finished());
  world().RunFor(1.0f, kDt);
  EXPECT_EQ(failed, 1) << "and only once";
}

TEST_F(UIPanelReviveTest, ASecondPressDuringTheVideoAsksForNoSecondVideo) {
  Play(AdFill::Fill, /*autoClose=*/false);
  KnockOut();
  PressRevive();
  ASSERT_TRUE(AdManager::Instance().ShowingVideo());
  PressRevive();
  world().RunFor(0.5f, kDt);
  int impressions = 0;
  for (const auto& record : sdk::AdNetwork::Agent().sent()) impressions += record.value("call", "") == "impression";
  EXPECT_EQ(impressions, 1);
  // Together with the half second above, this outlasts the 0.1 s load and the 1 s video, so
  // closing the page now pays the revive.
  world().RunFor(1.0f, kDt);
  Page()->Close();
  Settle();
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(failed, 0);
}

TEST_F(UIPanelReviveTest, CancelFailsTheLevelWhileCountingAndDuringAVideoButNotOnceFailed) {
  Play(AdFill::Fill, /*autoClose=*/false);
  KnockOut();
  RunUntil(0.5f);
  Cancel();
  EXPECT_EQ(failed, 1) << "usable at once";
  Cancel();
  EXPECT_EQ(failed, 1);

  // A fresh offer in another level, then a cancel while the video plays.
  GameMain::Instance().GoToLevel(2);
  world().Step(3, kDt);
  // The count restarts for the new level's Game. Were the old subscription still to fire as well,
  // one cancel would count 2.
  failed = 0;
  Game::Instance().onLevelFailed.Subscribe([this] { ++failed; });
  Game::Instance().onRevive.Subscribe([this] { ++revived; });
  Game::Instance().StartLevel();
  KnockOut();
  PressRevive();
  ASSERT_TRUE(AdManager::Instance().ShowingVideo());
  Cancel();
  EXPECT_EQ(failed, 1);
  // The defeat panel replaces the offer, and the video's answer changes nothing.
  world().RunFor(2.0f, kDt);
  if (Page()) Page()->Close();
  world().RunFor(0.5f, kDt);
  EXPECT_EQ(Shown(), "Defeat");
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(revived, 0);
  EXPECT_FALSE(AdManager::Instance().ShowingVideo()) << "no ad left marked as showing";
  EXPECT_FALSE(listener->pause()) << "the defeat panel is not left silent";
}

TEST(UIPanelReviveLateAnswer, AVideosAnswerArrivingAfterACancelNeitherRevivesNorFailsAgain) {
  for (const bool reward : {true, false}) {
    SCOPED_TRACE(reward ? "rewarded" : "not rewarded");
    struct Run : UIPanelReviveTest {
      void TestBody() override {}
    } t;
    auto held = std::make_unique<HeldVideo>();
    // Taken before the pointer is moved into Play. The move hands over ownership but leaves the
    // object where it is, so the test can still end the video through this reference.
    HeldVideo& video = *held;
    t.Play(AdFill::Fill, true, AdManager::Provider::Mediation, std::move(held));
    t.KnockOut();
    t.PressRevive();
    t.Cancel();
    ASSERT_EQ(t.failed, 1);
    // The answer comes in the frame before the defeat panel replaces the offer.
    video.reward = reward;
    video.end = true;
    t.world().Step(3, kDt);
    EXPECT_EQ(t.failed, 1);
    EXPECT_EQ(t.revived, 0);
    EXPECT_EQ(t.Shown(), "Defeat");
    EXPECT_FALSE(AdManager::Instance().ShowingVideo());
  }
}

TEST_F(UIPanelReviveTest, ASecondKnockOutOffersTheReviveAgain) {
  Play(AdFill::Fill);
  KnockOut();
  PressRevive();
  Settle();
  ASSERT_EQ(revived, 1);
  EXPECT_EQ(Shown(), "InGame");

  KnockOut();
  // Both flags must be cleared for the new offer, as they are what tells a used or ended offer
  // from an open one.
  EXPECT_FALSE(panel().clickedRewardedVideo());
  EXPECT_FALSE(panel().finished());
  RunUntil(0.5f);
  EXPECT_EQ(Label("Countdown"), "4") << "a fresh countdown";
  EXPECT_NEAR(Fill(), 0.9f, 0.02f);
  PressRevive();
  // `revived` is still 1 from the first offer, so Settle's loop waits only for the ad to go. The
  // second revive arrives during the leave time that Settle runs afterwards.
  Settle();
  EXPECT_EQ(revived, 2);
  EXPECT_EQ(failed, 0);
}

TEST_F(UIPanelReviveTest, APaidReviveLetsThePanelLeaveFirstAndACancelMeanwhileKeepsIt) {
  Play(AdFill::Fill);
  KnockOut();
  PressRevive();
  while (AdManager::Instance().ShowingVideo()) world().Step(1, kDt);
  EXPECT_TRUE(panel().leaving());
  EXPECT_EQ(revived, 0) << "the panel leaves first";
  // The video has paid but the revive is not yet reported. A cancel in this gap must neither fail
  // the level nor take the revive back.
  Cancel();
  world().RunFor(UIPanelRevive::kLeaveSeconds + kDt, kDt);
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(Shown(), "InGame");
}

}  // namespace
