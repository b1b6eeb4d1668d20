// Every answer of the ad network reaches the asking panel as the right result:
// a reward only for a video watched through (or one the network failed to put
// up), never a routine left waiting, and the game's audio paused for the ad's
// whole length.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioModule.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using sdk::AdFill;

// Runs ad requests as routines over the frames of a test world, with the network's answer chosen
// per test, and checks what reaches the callbacks, the audio listener, the network and the log. A
// test starts the manager with StartAds(), then runs a request through Video() or Interstitial(),
// which hand each frame number to a hook and sum up the request in an Outcome. Taps, closes and
// application pauses are made from that hook, in the middle of the ad. Tests that go through a
// table build a new AdsFixture for each case, so each has its own world and manager.
class AdManagerTest : public ::testing::Test, public AdsFixture {};

TEST(AdManagerOutcomes, EveryVideoOutcomeCallsExactlyOneCallbackAndRewardsOnlyAWatchedVideo) {
  // Success and page are separate answers: a show failure succeeds without a page, and a skipped
  // video has a page but fails.
  struct Case {
    const char* name;
    AdFill fill;
    bool success;
    bool pageShown;
  };
  // A video the network fails to show while it was asked for counts as watched:
  // the player is not the one to blame.
  const Case cases[] = {{"fill", AdFill::Fill, true, true},
                        {"no fill", AdFill::NoFill, false, false},
                        {"load failure", AdFill::LoadFail, false, false},
                        {"show failure", AdFill::ShowFail, true, false},
                        {"skipped", AdFill::Skip, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture fresh;
    AdManager& ads = fresh.StartAds(AdsFixture::Fast(c.fill));
    // A volume other than 1 is set so that the check after the ad means something: the listener
    // ends at full volume, not back at 0.25.
    fresh.listener->volume(0.25f);
    bool sawPage = false;
    // The page is up for part of the request and gone at its end, so sightings are gathered over
    // all frames.
    const Outcome o = fresh.Video(ads, [&](int) { sawPage = sawPage || fresh.Page() != nullptr; });
    EXPECT_TRUE(o.ended) << "the request never ended";
    // Exactly one answer: the sum rules out silence as well as both callbacks firing. The next
    // line can then look at successes alone.
    EXPECT_EQ(o.successes + o.failures, 1);
    EXPECT_EQ(o.successes == 1, c.success);
    EXPECT_EQ(sawPage, c.pageShown);
    EXPECT_TRUE(o.pausedThroughout);
    EXPECT_TRUE(o.flagThroughout);
    EXPECT_FALSE(fresh.listener->pause()) << "audio back on after the ad";
    EXPECT_FLOAT_EQ(fresh.listener->volume(), 1.0f);
    EXPECT_FALSE(ads.ShowingVideo());
    EXPECT_EQ(fresh.Page(), nullptr) << "the page went with the ad";
  }
}

// What the player hears: the mixer itself, behind the listener the manager pauses.
TEST_F(AdManagerTest, WhatPlaysWhenAnAdComesUpIsSilentWhileItShowsAndGoesOnAfter) {
  engine::AudioModule& audio = world().engine().AddModule(std::make_unique<engine::AudioModule>());
  auto music = std::make_shared<engine::AudioClip>();
  music->name = "music";
  music->sampleRate = engine::AudioModule::kOutputRate;
  // A constant signal mixes to the same 0.5 at whatever position the clip has reached, so a single
  // sample is enough to tell the level.
  music->samples.assign(1000, 0.5f);
  audio.mixer().Play(music, 1.0f, true);
  // Reading the level also moves the mixer on, since it mixes a few samples each time.
  const auto level = [&audio] {
    float out[4];
    audio.mixer().Mix(out, 4);
    return out[0];
  };
  AdManager& ads = StartAds(Fast(AdFill::Fill));
  ASSERT_FLOAT_EQ(level(), 0.5f);
  // Both kinds run on the same manager, so the video also shows that the interstitial left the
  // sound working.
  for (const bool video : {false, true}) {
    SCOPED_TRACE(video ? "video" : "interstitial");
    // One audible frame turns this false for the rest of the request.
    bool silent = true;
    // From the first frame the ad is up (a request starts between frames here).
    const auto during = [&](int frame) { silent = silent && (frame == 0 || level() == 0.0f); };
    const Outcome o = video ? Video(ads, during) : Interstitial(ads, during);
    ASSERT_TRUE(o.ended);
    // An ad that ended at once would pass the silence check without having been tested, so a
    // minimum length is required.
    EXPECT_GT(o.frames, 20) << "the ad was up a while";
    EXPECT_TRUE(silent);
    world().Step();
    EXPECT_FLOAT_EQ(level(), 0.5f) << "and the music goes on";
  }
}

TEST_F(AdManagerTest, AVideoClosedBeforeItsEndFailsAndOneWatchedThroughPays) {
  // Without auto-close the page waits to be closed, which leaves the moment to the test.
  AdManager& ads = StartAds(Fast(AdFill::Fill, /*autoClose=*/false));
  std::string network;
  // The event's argument is kept so that an empty string later proves the event was not raised.
  ads.onShowVideoSuccess.Subscribe([&network](const std::string& name) { network = name; });

  // The viewer taps the close button half a second in.
  const Outcome early = Video(ads, [this](int frame) {
    if (frame == 30 && Page()) {
      // The button is looked up by name and tapped through the UI module, so the close takes the
      // path of a real touch.
      const auto at = ui.ui->FindElementScreenCenter(sdk::AdPage::kCloseName);
      // Inside the lambda a failed ASSERT leaves just the lambda; the request runs on, and the
      // test reports the failure.
      ASSERT_TRUE(at.has_value());
      ui.ui->SubmitPointer({true, true, false, *at});
    }
  });
  EXPECT_TRUE(early.ended);
  EXPECT_EQ(early.failures, 1);
  EXPECT_EQ(early.successes, 0);
  EXPECT_TRUE(early.flagThroughout);
  EXPECT_EQ(Sent("reward"), 0);
  EXPECT_TRUE(network.empty());

  // Watched to the end, then closed.
  const Outcome watched = Video(ads, [this](int frame) {
    // Frame 90 is 1.5 s at 60 frames a second, past the end of the video, so the same closing now
    // counts as watched.
    if (frame == 90 && Page()) Page()->Close();
  });
  EXPECT_EQ(watched.successes, 1);
  EXPECT_EQ(watched.failures, 0);
  EXPECT_EQ(Sent("reward"), 1);
  // These counts run over both videos: two were shown, one was paid for.
  EXPECT_EQ(Sent("impression"), 2);
  EXPECT_EQ(network, AdManager::kNetworkName);
}

TEST_F(AdManagerTest, AVideoThatNeverReportsOpeningCountsAsWatchedAfterTwoSeconds) {
  AdManager& ads = StartAds(Fast(AdFill::Fill, /*autoClose=*/false));
  // The network's notifications stop arriving: the page is up, but the game never hears.
  world().engine().FindFirstObjectOfType<sdk::AdNetworkEvents>()->enabled(false);
  const Outcome o = Video(ads);
  EXPECT_EQ(o.successes, 1);
  // Two seconds at 60 frames each make 120, with 3 frames of tolerance. The page does not close by
  // itself here, so it is the time limit that ends the request.
  EXPECT_NEAR(o.frames, 2 * 60, 3);
}

TEST_F(AdManagerTest, TheSuccessEventNeedsASuccessCallback) {
  AdManager& ads = StartAds(Fast(AdFill::Fill));
  int raised = 0;
  ads.onShowVideoSuccess.Subscribe([&raised](const std::string&) { ++raised; });
  // The routine is started by hand because the point is to pass no callbacks at all.
  engine::RoutineHandle run = caller->StartRoutine(ads.ShowVideo({}, {}));
  // The frame limit turns a request that hangs into a failed check on the next line instead of a
  // test that does not return.
  for (int i = 0; i < kFrameLimit && run.running(); ++i) world().Step();
  EXPECT_FALSE(run.running());
  EXPECT_EQ(Sent("reward"), 1);
  // The network did report a reward, yet the event stays silent: an empty success callback
  // suppresses it too.
  EXPECT_EQ(raised, 0);
}

TEST_F(AdManagerTest, ARequestWhoseCallerGoesMidAdLeavesNoAdInProgressNorTheSoundPaused) {
  AdManager& ads = StartAds(Fast(AdFill::Fill, /*autoClose=*/false));
  struct Case {
    const char* name;
    bool video;
    // A pointer to the member function lets the same checks read whichever progress query belongs
    // to the case.
    bool (AdManager::*inProgress)() const;
  } const cases[] = {{"video", true, &AdManager::ShowingVideo},
                     {"interstitial", false, &AdManager::ShowingInterstitial}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the caller inactive, and it has to be active again to run a routine.
    caller->sceneObject().SetActive(true);
    int answers = 0;
    // Both callbacks raise the same counter, so an answer of either kind would show. The
    // interstitial takes no callbacks and cannot change it.
    caller->StartRoutine(c.video ? ads.ShowVideo([&answers] { ++answers; }, [&answers] { ++answers; })
                             : ads.ShowInterstitial());
    world().Step(30);
    // These two are preconditions: if the ad were not up by frame 30, the checks after the hiding
    // would hold without proving anything.
    ASSERT_TRUE((ads.*c.inProgress)());
    ASSERT_TRUE(listener->pause());
    // The asking panel is hidden while the ad still shows: its routines end with it.
    caller->sceneObject().SetActive(false);
    // The caller's routine cannot clean up after itself any more, so the manager gets two frames
    // to drop the request and restore the sound.
    world().Step(2);
    EXPECT_FALSE((ads.*c.inProgress)());
    EXPECT_FALSE(listener->pause());
    EXPECT_EQ(answers, 0) << "nobody is left to answer";
    // The page outlives the request that opened it. It is closed here so that the next case starts
    // without one on screen.
    if (Page()) Page()->Close();
    world().Step(2);
  }
}

TEST(AdManagerOutcomes, EveryInterstitialOutcomeEndsTheRequestWithAudioPausedMeanwhile) {
  struct Case {
    const char* name;
    AdFill fill;
    bool shown;
    const char* logLine;  // empty: none expected
  };
  // A show failure still logs "ready", because the load worked and the fault came later. Skipping
  // counts as shown, unlike with videos, where it costs the reward.
  const Case cases[] = {{"fill", AdFill::Fill, true, "Interstitial ready"},
                        {"no fill", AdFill::NoFill, false, "Interstitial failed 509 No ads to show"},
                        {"load failure", AdFill::LoadFail, false, "Interstitial failed 510 Server response failed"},
                        {"show failure", AdFill::ShowFail, false, "Interstitial ready"},
                        {"skipped", AdFill::Skip, true, "Interstitial ready"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture fresh;
    AdManager& ads = fresh.StartAds(AdsFixture::Fast(c.fill));
    bool sawPage = false;
    const Outcome o = fresh.Interstitial(ads, [&](int) { sawPage = sawPage || fresh.Page() != nullptr; });
    EXPECT_TRUE(o.ended);
    EXPECT_TRUE(o.flagThroughout);
    // This holds for the failing cases too: audio is paused while the request waits for an answer,
    // not just while a page is up.
    EXPECT_TRUE(o.pausedThroughout);
    EXPECT_EQ(sawPage, c.shown);
    EXPECT_EQ(ads.manager().ShowedIS(), c.shown);
    EXPECT_FALSE(fresh.listener->pause());
    EXPECT_FALSE(ads.ShowingInterstitial());
    EXPECT_TRUE(fresh.log.Contains(c.logLine));
    // Each line must appear once whatever the outcome, so a failed load takes the same path
    // through the manager as a shown ad. The search text has to keep the logged spelling.
    EXPECT_EQ(fresh.log.Count("Going to show interstital"), 1);
    EXPECT_EQ(fresh.log.Count("Going to show manager interstitial"), 1);
    EXPECT_EQ(fresh.log.Count("After to show manager interstitial"), 1);
  }
}

TEST_F(AdManagerTest, AnInterstitialStaysUntilItsCountdownAllowsClosing) {
  AdManager& ads = StartAds(Fast(AdFill::Fill, /*autoClose=*/false));
  int tapsTried = 0;
  const Outcome o = Interstitial(ads, [&](int frame) {
    sdk::AdPage* page = Page();
    // There is no page in the frames before the ad opens.
    if (!page) return;
    if (frame == 15) {
      // Frame 15 is a quarter of a second in. Nothing is checked here; that the close was refused
      // follows from the frame count at the end.
      page->Close();  // too early: the countdown still runs
      ++tapsTried;
    }
    if (frame == 80) {
      const auto at = ui.ui->FindElementScreenCenter(sdk::AdPage::kCloseName);
      ASSERT_TRUE(at.has_value()) << "the close button shows once the countdown is over";
      ui.ui->SubmitPointer({true, true, false, *at});
    }
  });
  // Proves that the early close was really tried, with a page up at frame 15.
  EXPECT_EQ(tapsTried, 1);
  EXPECT_TRUE(o.ended);
  // An end between frames 81 and 89 ties it to the tap at frame 80: an accepted early close would
  // have ended the request near frame 15.
  EXPECT_GT(o.frames, 80);
  EXPECT_LT(o.frames, 90);
  EXPECT_TRUE(ads.manager().ShowedIS());
}

TEST_F(AdManagerTest, RequestsBeforeStartOrWithInterstitialsOffEndAtOnce) {
  // The manager is added by hand instead of through StartAds(), so no frame has run yet and it
  // exists without having started.
  auto& ads = world().engine().CreateObject("Ads").AddComponent<AdManager>();
  // Not started yet: an interstitial is skipped and a video fails at once.
  engine::RoutineHandle interstitial = caller->StartRoutine(ads.ShowInterstitial());
  // StartRoutine() runs the routine up to its first wait, and one that has nothing to wait for is
  // finished when the call returns.
  EXPECT_FALSE(interstitial.running());
  EXPECT_TRUE(log.Contains("returning because not initialized"));
  int failures = 0;
  engine::RoutineHandle video = caller->StartRoutine(ads.ShowVideo({}, [&failures] { ++failures; }));
  EXPECT_FALSE(video.running());
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(ads.VRAvailable());
  EXPECT_FALSE(ads.ISAvailable());

  // These frames let the manager start, which the requests above did not bring about themselves.
  world().Step(2);
  ASSERT_TRUE(ads.initialized());
  EXPECT_EQ(log.Count("AdManager initialized"), 1);
  ads.interstitialsEnabled = false;
  // The log is emptied so that the last check sees the second interstitial request alone.
  log.Clear();
  interstitial = caller->StartRoutine(ads.ShowInterstitial());
  EXPECT_FALSE(interstitial.running()) << "ends in the frame it was asked for";
  // A request that is turned away must not leave the audio paused, as no ad will come to release
  // it.
  EXPECT_FALSE(listener->pause());
  EXPECT_FALSE(log.Contains("Going to show manager interstitial"));
}

TEST(AdManagerAvailability, VideoAvailabilityNeedsTheNetworkTheConnectionAndAVideo) {
  {
    AdsFixture fresh;
    AdManager& ads = fresh.StartAds(AdsFixture::Fast(AdFill::Fill));
    EXPECT_TRUE(ads.VRAvailable());
    EXPECT_TRUE(fresh.log.Contains("Getting availability: initialized? True connection? True videoAvailable? True"));
  }
  // Each row takes away one condition and keeps the others: first the connection with a video
  // loaded, then the video with the connection up. The log line shows which one was missing.
  for (const auto& [fill, online, line] :
       {std::tuple{AdFill::Fill, false,
                   "Getting availability: initialized? True connection? False videoAvailable? True"},
        std::tuple{AdFill::NoFill, true,
                   "Getting availability: initialized? True connection? True videoAvailable? False"}}) {
    AdsFixture fresh;
    AdManager& ads = fresh.StartAds(AdsFixture::Fast(fill), online);
    EXPECT_FALSE(ads.VRAvailable());
    EXPECT_TRUE(fresh.log.Contains(line)) << line;
    int failures = 0;
    fresh.caller->StartRoutine(ads.ShowVideo({}, [&failures] { ++failures; }));
    // No frame is stepped after the start, so the failure must have been reported inside
    // StartRoutine().
    EXPECT_EQ(failures, 1) << "no video: the request fails in the same frame";
  }
}

TEST_F(AdManagerTest, StartUpLogsAndApplicationPauseReachTheNetwork) {
  AdManager& ads = StartAds(Fast(AdFill::Fill));
  EXPECT_TRUE(log.Contains("MediationProvider: initializing LocalAdNetwork"));
  EXPECT_TRUE(log.Contains("MediationProvider: setting the user id of LocalAdNetwork"));
  EXPECT_TRUE(log.Contains("MediationProvider: adding the events of LocalAdNetwork"));
  EXPECT_EQ(Sent("init"), 1);
  // A second start validates again but initialises nothing twice.
  ads.manager().Start();
  // The count is still 1 from the first start, so a repeated Start() does not initialise the
  // network again.
  EXPECT_EQ(Sent("init"), 1);

  world().engine().ApplicationPause(true);
  // The engine's pause has to travel through the manager to the network's shared agent, which is
  // asked directly here.
  EXPECT_TRUE(sdk::AdNetwork::Agent().paused());
  world().engine().ApplicationPause(false);
  EXPECT_FALSE(sdk::AdNetwork::Agent().paused());
  EXPECT_EQ(Sent("pause"), 1);
  EXPECT_EQ(Sent("resume"), 1);
}

TEST_F(AdManagerTest, APausedApplicationHoldsTheVideoBack) {
  AdManager& ads = StartAds(Fast(AdFill::Fill));
  const Outcome o = Video(ads, [this](int frame) {
    // The world keeps stepping while the application is paused: frames 10 to 130 pass, 120 of
    // them, without the video moving on.
    if (frame == 10) world().engine().ApplicationPause(true);
    if (frame == 130) world().engine().ApplicationPause(false);
  });
  EXPECT_EQ(o.successes, 1);
  // 60 frames of video and 120 of pause make 180. A video that ignored the pause would be over
  // soon after frame 60.
  EXPECT_GT(o.frames, 180) << "a one-second video, two seconds of it paused";
}

}  // namespace
