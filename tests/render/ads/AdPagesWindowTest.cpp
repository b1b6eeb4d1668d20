// The ad network's interstitial and rewarded-video pages in a real window, upright
// and turned: each covers the game with its own picture, headline, countdown ring
// and buttons where a player looks for them. Set TITANS_KEEP_CAPTURES to a folder
// to keep the captured frames.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/platform/sdl/EventPump.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiModule.h"
#include "game/ads/AdManager.h"
#include "game/ads/EditorProvider.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdNetworkEvents.h"
#include "sdk/ads/AdPage.h"
#include "tests/render/VirtualDisplay.h"
#include "tests/render/WindowRenderFixture.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Png;
using Rgb = std::array<int, 3>;

// The difference is taken channel by channel and the limit is inclusive: at the default 12 a red
// of 243 still matches 255, and 242 does not. One channel out of range is enough to fail.
bool Near(const Rgb& got, const Rgb& want, int tolerance = 12) {
  for (size_t i = 0; i < 3; ++i) {
    if (std::abs(got[i] - want[i]) > tolerance) return false;
  }
  return true;
}

// Near returns a bare bool, so a failed expectation would print only "false"; this puts the colour
// actually read into the message.
std::string Show(const Rgb& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// Each test calls Open first, then starts an ad, steps frames and samples a captured PNG. The
// helpers use the window, world and modules that Open creates, so none of them may run before it.
class AdPagesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves out the test body but TearDown still runs, with the three owning pointers
    // empty; resetting an empty pointer does nothing.
    if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // The network is one object shared through Agent(), so it is reset before and after each test
    // to keep one test's ad state out of the next.
    sdk::AdNetwork::Agent().Reset();
  }
  void TearDown() override {
    // The order matters: the event pump was built on the window, engine and screen, and the
    // world's render module on the window. Users go before what they use, and the window goes
    // last.
    events_.reset();
    world_.reset();
    window_.reset();
    sdk::AdNetwork::Agent().Reset();
  }

  void Open(int width, int height) {
    engine::WindowSettings s = testing_support::GameWindowSettings();
    s.title = "ad pages";
    s.width = width;
    s.height = height;
    s.vsync = false;
    s.resizable = false;
    window_ = std::make_unique<engine::Window>(s);
    world_ = std::make_unique<testing_support::TestWorld>();
    engine::RegisterUiComponents(world_->registry());
    render_ = &world_->engine().AddModule(std::make_unique<engine::RenderModule>(*window_));
    screen_ = &world_->engine().AddModule(std::make_unique<engine::Screen>(width, height));
    engine::UiSettings ui;
    ui.screen = screen_;
    ui.defaultFont = std::string(TITANS_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf";
    auto& module = world_->engine().AddModule(std::make_unique<engine::UiModule>(ui));
    ui_ = &module;
    engine::RenderModule* render = render_;
    // The UI hands its finished draw lists to the renderer through this sink; without it the pages
    // would not reach the captured frame. The lambda copies the module pointer, which stays valid
    // as long as the world owns the module.
    module.drawSink([render](const engine::DrawList2D& list) { render->Draw2D(list); });
    events_ = std::make_unique<engine::EventPump>(*window_, nullptr, &world_->engine(), screen_);
    Frames(1);
  }

  // One pass is a whole frame: input, one world step, then present. The tests count 60 steps to
  // the second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      events_->Poll();
      world_->Step(1);
      render_->Present();
    }
  }

  // A capture is only requested here and is taken by the frame that follows, so the file can be
  // read only after Frames(1). Each capture therefore also moves the ad's clock on by one frame.
  Png Capture(const std::string& name) {
    const std::string path = (world_->root() / (name + ".png")).string();
    EXPECT_TRUE(engine::ScreenCapture::CaptureScreenshot(path, 1));
    Frames(1);
    if (const char* keep = std::getenv("TITANS_KEEP_CAPTURES")) {
      // The error code keeps the copy from throwing: if the folder does not exist, the frame is
      // simply not kept and the test goes on.
      std::error_code ec;
      std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    return engine::ReadPng(path);
  }

  // Pixels close to `want` in the rectangle given as fractions of the frame.
  static int Count(const Png& png, float x0, float y0, float x1, float y1, const Rgb& want, int tolerance = 30) {
    int n = 0;
    // The far edges are exclusive: 0 to 0.5 of a 540 pixel width covers columns 0 to 269. Nothing
    // is clamped, so the fractions must stay within 0 and 1.
    for (int y = static_cast<int>(y0 * png.height); y < static_cast<int>(y1 * png.height); ++y) {
      for (int x = static_cast<int>(x0 * png.width); x < static_cast<int>(x1 * png.width); ++x) {
        n += Near(png.At(x, y), want, tolerance);
      }
    }
    return n;
  }

  static sdk::AdNetworkSettings Settings() {
    sdk::AdNetworkSettings s;
    // With no load delay an ad is ready within a couple of frames. The two lengths below are what
    // the tests' frame counts and progress positions are worked out from.
    s.loadSeconds = 0;
    s.interstitialSeconds = 5;
    s.videoSeconds = 6;
    return s;
  }

  // The network with its dispatcher in this world, asked for an ad as the game asks.
  void StartNetwork() {
    world_->engine().CreateObject("AdNetworkEvents").AddComponent<sdk::AdNetworkEvents>();
    sdk::AdNetwork& ads = sdk::AdNetwork::Agent();
    ads.Configure(Settings());
    ads.Init("00000000", {sdk::AdUnit::RewardedVideo, sdk::AdUnit::Interstitial});
    Frames(1);
  }
  void ShowInterstitial() {
    StartNetwork();
    sdk::AdNetwork::Agent().LoadInterstitial();
    Frames(2);
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(sdk::AdNetwork::Agent().IsInterstitialReady());
    sdk::AdNetwork::Agent().ShowInterstitial();
    Frames(2);
  }
  void ShowVideo() {
    StartNetwork();
    sdk::AdNetwork::Agent().ShowRewardedVideo();
    Frames(2);
  }

  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::EventPump> events_;
  std::unique_ptr<testing_support::TestWorld> world_;
  // The engine owns these three modules; the pointers are valid from Open until the world is
  // reset.
  engine::RenderModule* render_ = nullptr;
  engine::Screen* screen_ = nullptr;
  engine::UiModule* ui_ = nullptr;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGold{255, 199, 46};
constexpr Rgb kGreen{56, 199, 89};
constexpr Rgb kInterstitialSky{31, 51, 107};
constexpr Rgb kVideoBackdrop{13, 13, 23};
constexpr Rgb kSpace{26, 20, 77};

struct Shape {
  const char* name;
  int width, height;
};
// Both shapes are exactly half of a 1080 x 1920 layout, upright or turned, which is why one factor
// of 0.5 converts layout units in either.
const Shape kShapes[] = {{"portrait", 540, 960}, {"landscape", 960, 540}};

TEST_F(AdPagesWindow, TheInterstitialShowsItsGameAndCountsDownToItsCloseButton) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Open(shape.width, shape.height);
    ShowInterstitial();
    const Png start = Capture(std::string("interstitial-") + shape.name);
    ASSERT_EQ(start.width, shape.width);
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    // Pixels of a 1080 x 1920 (or 1920 x 1080) layout drawn at half size.
    const auto px = [](float units) { return units * 0.5f; };
    EXPECT_TRUE(Near(start.At(8, static_cast<int>(h * 0.3f)), kInterstitialSky))
        << Show(start.At(8, static_cast<int>(h * 0.3f)));
    EXPECT_TRUE(Near(start.At(static_cast<int>(px(60)), static_cast<int>(px(60))), kGold)) << "the AD badge";
    // The countdown ring around the top-right corner's timer, nearly full.
    const int ringX = static_cast<int>(w - px(120)), ringY = static_cast<int>(px(120));
    // In portrait the ring's centre is (480, 60) and its radius about 37 pixels, so this reads
    // (443, 60) and the next check (480, 97): two points a quarter turn apart.
    EXPECT_TRUE(Near(start.At(ringX - static_cast<int>(px(74)), ringY), kWhite, 40))
        << Show(start.At(ringX - static_cast<int>(px(74)), ringY));
    EXPECT_TRUE(Near(start.At(ringX, ringY + static_cast<int>(px(74))), kWhite, 40));
    // The headline's white letters and the green "play" button below the picture.
    const float headline = (h * 0.5f + px(120)) / h;
    EXPECT_GT(Count(start, 0.1f, headline - px(40) / h, 0.9f, headline + px(40) / h, kWhite), 800);
    const int ctaY = static_cast<int>(h * 0.5f + px(400));
    EXPECT_TRUE(Near(start.At(static_cast<int>(w * 0.5f - px(240)), ctaY), kGreen))
        << Show(start.At(static_cast<int>(w * 0.5f - px(240)), ctaY));
    // The picture: sky blue, a yellow sun, green hills.
    const float artTop = (h * 0.5f - px(220) - px(260)) / h, artBottom = (h * 0.5f - px(220) + px(260)) / h;
    const float artLeft = 0.5f - px(450) / w, artRight = 0.5f + px(450) / w;
    EXPECT_GT(Count(start, artLeft, artTop, artRight, artBottom, {115, 191, 255}), 2000) << "sky";
    EXPECT_GT(Count(start, artLeft, artTop, artRight, artBottom, {255, 230, 89}), 300) << "sun";
    EXPECT_GT(Count(start, artLeft, artTop, artRight, artBottom, {69, 140, 61}), 2000) << "ground";

    // After its five seconds the ring has gone and the close button stands there.
    Frames(5 * 60 + 5);
    const Png later = Capture(std::string("interstitial-closable-") + shape.name);
    EXPECT_FALSE(Near(later.At(ringX - static_cast<int>(px(74)), ringY), kWhite, 40));
    EXPECT_TRUE(Near(later.At(ringX, ringY), kWhite, 60))
        << "the close button's cross " << Show(later.At(ringX, ringY));
    EXPECT_GT(Count(later, (w - px(180)) / w, px(60) / h, (w - px(60)) / w, px(180) / h, {26, 26, 31}, 20), 300)
        << "the close button's dark disc";
    // The loop reuses one fixture, so the window, world and network are rebuilt by hand for the
    // next shape. The framework's own TearDown still runs at the end, also when an ASSERT leaves
    // the loop early.
    TearDown();
    SetUp();
  }
}

TEST_F(AdPagesWindow, TheRewardedVideoPlaysWithItsProgressAndSaysWhenTheRewardIsEarned) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Open(shape.width, shape.height);
    ShowVideo();
    Frames(60);
    const Png playing = Capture(std::string("video-") + shape.name);
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    const auto px = [](float units) { return units * 0.5f; };
    EXPECT_TRUE(Near(playing.At(4, static_cast<int>(h - 4)), kVideoBackdrop))
        << Show(playing.At(4, static_cast<int>(h - 4)));
    const float artTop = (h * 0.5f - px(150) - px(270)) / h, artBottom = (h * 0.5f - px(150) + px(270)) / h;
    EXPECT_GT(Count(playing, 0.5f - px(480) / w, artTop, 0.5f + px(480) / w, artBottom, kSpace, 16), 20000) << "space";
    // The progress bar under the video: gold on its left sixth after one second of six.
    const int barY = static_cast<int>(h * 0.5f + px(132));
    const int barLeft = static_cast<int>(w * 0.5f - px(480));
    // The bar is 480 pixels wide, so one second of six fills about 80. This point is 40 pixels in
    // and already gold; the one at 200 would be reached only after 2.5 seconds.
    EXPECT_TRUE(Near(playing.At(barLeft + static_cast<int>(px(80)), barY), kGold))
        << Show(playing.At(barLeft + static_cast<int>(px(80)), barY));
    EXPECT_FALSE(Near(playing.At(barLeft + static_cast<int>(px(400)), barY), kGold));
    const int ringX = static_cast<int>(w - px(120)), ringY = static_cast<int>(px(120));
    EXPECT_TRUE(Near(playing.At(ringX - static_cast<int>(px(74)), ringY), kWhite, 40)) << "the countdown ring";
    EXPECT_TRUE(
        Near(playing.At(static_cast<int>(w * 0.5f - px(330)), static_cast<int>(h * 0.5f + px(230 + 45))), kGold))
        << "the reward's coin";

    // With the 2 frames of ShowVideo, the 60 before the first capture and the capture's own, this
    // makes 368, just past the 360 of a six second video.
    Frames(5 * 60 + 5);
    const Png done = Capture(std::string("video-rewarded-") + shape.name);
    EXPECT_TRUE(Near(done.At(barLeft + static_cast<int>(px(900)), barY), kGold)) << "the bar full";
    EXPECT_TRUE(Near(done.At(ringX - static_cast<int>(px(74)), ringY), kGold, 40)) << "the ring closed in gold";
    EXPECT_TRUE(Near(done.At(static_cast<int>(px(110)), static_cast<int>(px(190 + 50))), {230, 51, 64}, 30))
        << "the close button turns red once the reward is earned "
        << Show(done.At(static_cast<int>(px(110)), static_cast<int>(px(190 + 50))));
    TearDown();
    SetUp();
  }
}

// An empty component whose only job is to run the ad's routine.
class Panel : public engine::Component {};

// The development fake's page, drawn by the immediate-mode GUI: magenta over
// everything, and its "watched" button pays.
TEST_F(AdPagesWindow, TheDevelopmentPageCoversTheScreenAndItsWatchedButtonPays) {
  Open(540, 960);
  auto& ads = world_->engine().CreateObject("Ads").AddComponent<AdManager>();
  ads.provider(AdManager::Provider::Editor);
  auto& panel = world_->engine().CreateObject("Panel").AddComponent<Panel>();
  Frames(1);
  int successes = 0, failures = 0;
  // The callbacks write to the local counters by reference, so the routine must not outlive this
  // test's scope.
  engine::RoutineHandle run = panel.StartRoutine(ads.ShowVideo([&] { ++successes; }, [&] { ++failures; }));
  Frames(3);
  const Png page = Capture("editor-page");
  constexpr Rgb kMagenta{255, 0, 255};
  EXPECT_TRUE(Near(page.At(5, 5), kMagenta)) << Show(page.At(5, 5));
  EXPECT_TRUE(Near(page.At(535, 955), kMagenta));
  // The three buttons span the middle of the screen under the label, in a
  // colour of their own: rows where both sides of the column show it.
  const Rgb button = page.At(page.width / 2 - 120, page.height / 2 - 40);
  // The button colour is sampled from the page itself, so it must first be told apart from the
  // magenta, or background rows would count as buttons.
  ASSERT_FALSE(Near(button, kMagenta, 40)) << "no button above the middle " << Show(button);
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < page.height; ++y) {
    if (!Near(page.At(page.width / 2 - 120, y), button, 6) || !Near(page.At(page.width / 2 + 120, y), button, 6))
      continue;
    // A row that does not directly follow the last run starts a new one: rows 400, 401, 402 and
    // 410 give (400, 402) and (410, 410).
    if (runs.empty() || y > runs.back().second + 1) runs.push_back({y, y});
    runs.back().second = y;
  }
  ASSERT_EQ(runs.size(), 3u) << "\"Visto\", \"No visto\" and \"Error\"";
  const int vistoY = (runs[0].first + runs[0].second) / 2;
  // Image rows count down from the top but the pointer's y counts up from the bottom, so row 200
  // of 960 becomes 759.
  ui_->SubmitPointer({true, true, false, {page.width * 0.5f, static_cast<float>(page.height - 1 - vistoY)}});
  Frames(3);
  EXPECT_FALSE(run.running());
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);
}

}  // namespace
