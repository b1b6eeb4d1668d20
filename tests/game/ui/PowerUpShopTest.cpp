// The power-up shop on the start screen, on the real engine and the real scene
// flow: coin purchases take the price off the balance and save it, never below
// zero; a rewarded video pays only when it rewards; an entry shows the tag of how
// it is paid and greys out when it cannot be had; and whatever paid for it, the
// power-up is on for the level it was bought in only.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdProvider.h"
#include "game/core/GameMain.h"
#include "game/core/User.h"
#include "game/economy/PowerUpManager.h"
#include "game/ui/UIGenericButton.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPowerUpsPanel.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A video that plays for a few frames and then rewards, or is closed before it does.
class ScriptedVideo : public AdProvider {
 public:
  static constexpr int kFrames = 30;
  explicit ScriptedVideo(bool rewards) : rewards_(rewards) {}
  bool VRAvailable() const override { return true; }
  engine::Routine ShowVideo() override {
    ++shown;
    GotReward(false);
    for (int i = 0; i < kFrames; ++i) co_await engine::NextFrame{};
    GotReward(rewards_);
  }
  int shown = 0;

 private:
  bool rewards_;
};

struct Entry {
  const char* key;
  int price;
  bool ads;
};

class PowerUpShopTest : public ::testing::Test, public GameCoreFixture {
 protected:
  PowerUpShopTest() {
    // The ad manager lives on the root, as in the game, over a video of the test's.
    world.Template("Global", R"({"name": "Global", "components": [{"type": "Global"}],
      "children": [{"name": "GameMain", "components": [{"type": "GameMain"}]},
                   {"name": "Analytics", "components": [{"type": "AnalyticsController"}]},
                   {"name": "Ads", "components": [{"type": "AdManager", "provider": "Null"}]}]})");
    world.Scene("LevelScene", R"({"objects": [
      {"name": "Game", "components": [{"type": "Game"}]},
      {"name": "PowerUps", "components": [{"type": "PowerUpManager",
         "boots": ["PowerUps/BootL", "PowerUps/BootR"], "scarf": "PowerUps/Scarf", "mGear": "PowerUps/Gear"}],
       "children": [{"name": "BootL", "active": false}, {"name": "BootR", "active": false},
                    {"name": "Scarf", "active": false}, {"name": "Gear", "active": false}]}]})");
  }

  // The start screen of a returning player with `coins`, its shop selling `entries`;
  // rewarded videos reward when `rewards`.
  void Open(int coins, const std::vector<Entry>& entries, bool rewards = true) {
    std::string shop, children;
    for (const Entry& e : entries) {
      const std::string path = std::string("UI/Main/Shop/") + e.key;
      shop += std::string(shop.empty() ? "" : ",") + R"({"key": ")" + e.key + R"(", "price": )" +
              std::to_string(e.price) + R"(, "ads": )" + (e.ads ? "true" : "false") + R"(, "priceTag": ")" + path +
              R"(/Price", "adsTag": ")" + path + R"(/Video", "button": ")" + path + R"("})";
      children += std::string(children.empty() ? "" : ",") + R"({"name": ")" + e.key +
                  R"(", "components": [{"type": "Button"}, {"type": "UIGenericButton"}], "children": [
                    {"name": "Price", "children": [{"name": "Icon"}, {"name": "Label", "components": [{"type": "Text"}]}]},
                    {"name": "Video", "active": false}]})";
    }
    world.Scene("UILevelScene", R"({"objects": [{"name": "UI", "children": [
      {"name": "Main", "components": [{"type": "UIMainMenu", "tmpLevelA": "UI/Main/LevelA",
         "tmpLevelB": "UI/Main/LevelB", "logo": "UI/Main/Logo", "buttonPlay": "UI/Main/Play",
         "tmpCoins": "UI/Main/Coins", "powerUpsPanel": "UI/Main/Shop"}],
       "children": [{"name": "LevelA", "components": [{"type": "Text"}]},
                    {"name": "LevelB", "components": [{"type": "Text"}]},
                    {"name": "Coins", "components": [{"type": "Text"}]}, {"name": "Logo"},
                    {"name": "Play", "components": [{"type": "Button"}]},
                    {"name": "Shop", "components": [{"type": "UIPowerUpsPanel", "powerUps": [)" +
                                             shop + R"(]}], "children": [)" + children + R"(]}]}]}]})");
    prefs.SetInt(User::keyLevel, 2);
    prefs.SetInt(User::keyCurrency, coins);
    world.engine().Boot("LoaderScene");
    world.RunFor(1.6f, kDt);
    world.Step(2, kDt);
    auto video = std::make_unique<ScriptedVideo>(rewards);
    video_ = video.get();
    AdManager::Instance().manager(std::move(video));
  }

  UIPowerUpsPanel& Shop() { return *engine::FindFirstObjectOfType<UIPowerUpsPanel>(); }
  engine::SceneObject& Ui(const std::string& path) {
    return world.engine().FindObject("UI")->node().Find(path)->sceneObject();
  }
  UIGenericButton& Button(const std::string& key) { return *Ui("Main/Shop/" + key).GetComponent<UIGenericButton>(); }
  // A finger's tap on the entry, and the press animation after which it counts.
  void Tap(const std::string& key) { Ui("Main/Shop/" + key).GetComponent<engine::Button>()->onClick.Invoke(); }
  void Press(const std::string& key) {
    Tap(key);
    world.RunFor(UIGenericButton::kPressSeconds + 2 * kDt, kDt);
  }
  // What the entry shows: "price 150", "video", and " grey" when it is greyed out.
  std::string Shown(const std::string& key) {
    const bool price = Ui("Main/Shop/" + key + "/Price").activeSelf();
    const bool video = Ui("Main/Shop/" + key + "/Video").activeSelf();
    std::string s = price && !video   ? "price " + Ui("Main/Shop/" + key + "/Price/Label").GetComponent<engine::Text>()->text()
                    : video && !price ? "video"
                                      : "both or neither";
    return s + (Button(key).Active() ? "" : " grey");
  }
  bool On(const char* key) { return PowerUpManager::Instance().PowerUpStatus(key); }
  std::string Balance() { return Ui("Main/Coins").GetComponent<engine::Text>()->text(); }
  int Saved() { return prefs.GetInt(User::keyCurrency, -1); }

  ScriptedVideo* video_ = nullptr;
};

TEST_F(PowerUpShopTest, CoinsPayThePriceSaveItAndCountTheBalanceDown) {
  Open(500, {{"Gravity", 150, false}, {"HookPower", 400, true}, {"Invulnerability", 400, false}});
  EXPECT_EQ(Shown("Gravity"), "price 150");
  EXPECT_EQ(Shown("HookPower"), "price 400");
  EXPECT_EQ(Balance(), "500");

  Press("Gravity");
  EXPECT_TRUE(On("Gravity"));
  EXPECT_EQ(User::user().currency, 350);
  EXPECT_EQ(Saved(), 350) << "saved at once";
  EXPECT_EQ(video_->shown, 0);
  // Bought, it greys out; the others follow the new balance: a video or nothing.
  EXPECT_EQ(Shown("Gravity"), "price 150 grey");
  EXPECT_EQ(Shown("HookPower"), "video");
  EXPECT_EQ(Shown("Invulnerability"), "price 400 grey");

  // The label counts from the old balance to the new one in a second.
  const int mid = std::stoi(Balance());
  EXPECT_GT(mid, 350);
  EXPECT_LE(mid, 500);
  world.RunFor(0.4f, kDt);
  EXPECT_LT(std::stoi(Balance()), mid);
  EXPECT_GT(std::stoi(Balance()), 350);
  world.RunFor(0.7f, kDt);
  EXPECT_EQ(Balance(), "350");

  // A bought or unaffordable entry ignores presses.
  for (const char* key : {"Gravity", "Invulnerability"}) {
    Press(key);
    EXPECT_EQ(User::user().currency, 350) << key;
  }
  EXPECT_FALSE(On("Invulnerability"));
}

struct VideoCase {
  const char* name;
  bool rewards;
  bool on;
  const char* after;
};

class PowerUpShopVideoTest : public PowerUpShopTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(PowerUpShopVideoTest, ARewardedVideoPaysOnlyWhenItRewards) {
  const VideoCase& c = GetParam();
  Open(100, {{"HookPower", 150, true}, {"Gravity", 150, false}}, c.rewards);
  EXPECT_EQ(Shown("HookPower"), "video");
  EXPECT_EQ(Shown("Gravity"), "price 150 grey");
  GameMain::Instance().PlaysWithoutAds = 2;

  Tap("HookPower");
  world.RunFor(UIGenericButton::kPressSeconds + 2 * kDt, kDt);
  EXPECT_EQ(GameMain::Instance().PlaysWithoutAds, 0) << "asking for a video counts as an ad";
  // A second press while the video runs asks for no second video.
  Press("HookPower");
  world.RunFor(ScriptedVideo::kFrames * kDt, kDt);
  EXPECT_EQ(video_->shown, 1);
  EXPECT_EQ(On("HookPower"), c.on);
  EXPECT_EQ(Shown("HookPower"), c.after);
  EXPECT_EQ(User::user().currency, 100) << "a video costs no coins";
  EXPECT_EQ(Balance(), "100");
  EXPECT_EQ(Saved(), 100);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PowerUpShopVideoTest,
                         ::testing::Values(VideoCase{"Rewarded", true, true, "video grey"},
                                           VideoCase{"ClosedBeforeTheReward", false, false, "video"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerUpShopTest, TwoPressesThatTheBalanceCoversOnceBuyOnlyOneAndNeverGoBelowZero) {
  Open(200, {{"Gravity", 150, false}, {"Invulnerability", 150, false}});
  ASSERT_EQ(Shown("Gravity"), "price 150");
  ASSERT_EQ(Shown("Invulnerability"), "price 150");
  // Both fingers land before either press has counted.
  Tap("Gravity");
  Tap("Invulnerability");
  world.RunFor(UIGenericButton::kPressSeconds + 2 * kDt, kDt);
  EXPECT_EQ(User::user().currency, 50);
  EXPECT_EQ(Saved(), 50);
  EXPECT_NE(On("Gravity"), On("Invulnerability")) << "one of the two is bought";
}

TEST_F(PowerUpShopTest, APowerUpLastsForTheLevelItWasBoughtInOnly) {
  Open(500, {{"Gravity", 100, false}, {"HookPower", 150, true}});
  Press("Gravity");
  Press("HookPower");
  ASSERT_TRUE(On("Gravity"));
  ASSERT_TRUE(On("HookPower"));
  EXPECT_EQ(Saved(), 250);

  // The next load of the level, a retry or the next one, starts with every power-up off.
  GameMain::Instance().GoToLevel(GameMain::Instance().currentLevel());
  world.Step(3, kDt);
  EXPECT_FALSE(On("Gravity"));
  EXPECT_FALSE(On("HookPower"));
  EXPECT_EQ(Shop().owned(), "");
  EXPECT_EQ(Shop().available(), "Gravity HookPower");
  EXPECT_EQ(Shown("Gravity"), "price 100");
  EXPECT_EQ(Balance(), "250") << "the coins stay spent";
}

TEST(MainMenuBalance, CountsDownByTheRoundedShareOfThePriceHalvesToEven) {
  struct Case {
    int from, price;
    float progress;
    int shown;
  } const cases[] = {{500, 150, 0.0f, 500}, {500, 150, 1.0f, 350}, {500, 150, 0.5f, 425},
                     {10, 5, 0.5f, 8},      {10, 3, 0.5f, 8},       {10, 1, 0.5f, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(UIMainMenu::CountedBalance(c.from, c.price, c.progress), c.shown)
        << c.from << " - " << c.price << " x " << c.progress;
  }
}

}  // namespace
