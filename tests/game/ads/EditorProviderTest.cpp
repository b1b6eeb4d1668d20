// The development fake: a request waits on its page's answer, and only
// "watched" pays.

#include <gtest/gtest.h>

#include "game/ads/EditorProvider.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

// Runs ad requests through a manager switched to the editor provider, with the test giving the
// answer a person would give on the page. A request is a routine on the fixture's caller: it stays
// suspended until Watched, NotWatched or Failed is called, and the frames stepped after that let
// it end and call back.
class EditorProviderTest : public ::testing::Test, public AdsFixture {
 protected:
  EditorProviderTest() : ads(world().engine().CreateObject("Ads").AddComponent<AdManager>()) {
    ads.provider(AdManager::Provider::Editor);
    world().Step();
  }
  EditorProvider& editor() { return dynamic_cast<EditorProvider&>(ads.manager()); }

  AdManager& ads;
};

TEST_F(EditorProviderTest, AVideoWaitsForTheAnswerAndPaysOnlyWhenWatched) {
  struct Case {
    const char* name;
    void (EditorProvider::*answer)();
    bool pays;
  };
  const Case cases[] = {{"watched", &EditorProvider::Watched, true},
                        {"not watched", &EditorProvider::NotWatched, false},
                        {"error", &EditorProvider::Failed, false}};
  int videosLeft = editor().videosAmount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int successes = 0, failures = 0;
    engine::RoutineHandle run = caller->StartRoutine(ads.ShowVideo([&] { ++successes; }, [&] { ++failures; }));
    world().Step(30);
    EXPECT_TRUE(run.running()) << "the page waits for its answer";
    EXPECT_TRUE(editor().showingVR);
    EXPECT_TRUE(listener->pause());
    (editor().*c.answer)();
    world().Step(2);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(successes, c.pays ? 1 : 0);
    EXPECT_EQ(failures, c.pays ? 0 : 1);
    EXPECT_FALSE(listener->pause());
    // Each request uses up one video whatever the answer, so the three cases take n down to n - 3.
    EXPECT_EQ(editor().videosAmount, --videosLeft);
  }
  EXPECT_TRUE(log.Contains("show video"));
}

TEST_F(EditorProviderTest, VideosRunOutButInterstitialsNever) {
  editor().videosAmount = 1;
  EXPECT_TRUE(ads.VRAvailable());
  caller->StartRoutine(ads.ShowVideo({}, {}));
  // No frame is needed before the answer, because StartRoutine has already run the request up to
  // its wait.
  editor().NotWatched();
  world().Step(2);
  EXPECT_FALSE(ads.VRAvailable());

  editor().interstitialAmount = 0;
  EXPECT_TRUE(ads.ISAvailable());
  engine::RoutineHandle run = caller->StartRoutine(ads.ShowInterstitial());
  EXPECT_TRUE(editor().showingIS);
  editor().Watched();
  world().Step(2);
  EXPECT_FALSE(run.running());
  EXPECT_TRUE(ads.manager().ShowedIS());
  // From 0 the request still goes through and takes one away, so the count is no limit for
  // interstitials.
  EXPECT_EQ(editor().interstitialAmount, -1);
}

}  // namespace
