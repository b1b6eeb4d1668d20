/*
 * Builds a full-screen ad from plain shapes and text and runs its clock. Awake lays out an
 * interstitial or a video around a shared countdown and close button, keeping references to the
 * parts that change. Update adds unscaled time, grants the video's reward once, redraws the
 * progress and then applies the skip and auto-close settings. Closing, clicking and skipping end
 * in Finish, while OnDestroy covers removal by other means. closed_ lets just one of them report
 * to the network, which waits for that report before it opens another page.
 */
#include "sdk/ads/AdPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/EngineView.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdShapes.h"

namespace sdk {

namespace {

using engine::Color;
using engine::Vec2;

// Above every canvas of the game, so the page covers it and takes every tap.
constexpr int kSortingOrder = 1000;
// Canvas units of a 1080 x 1920 portrait screen; a landscape one is 1920 x 1080.
constexpr Vec2 kReference{1080, 1920};

// The video's rocket: its centre's height in the picture at the start, and how far
// it climbs by the end, so that it stays inside the picture all along.
constexpr float kRocketStart = 120, kRocketClimb = 240;

const Color kInk{0.08f, 0.09f, 0.14f, 1};
const Color kWhite = Color::white();
const Color kGold{1.0f, 0.78f, 0.18f, 1};
const Color kGreen{0.22f, 0.78f, 0.35f, 1};

engine::SceneObject& Child(engine::Node& parent, const std::string& name) {
  // The new object is created in the parent's scene, so the whole page stays together in one
  // scene.
  engine::SceneObject& obj = engine::EngineView::Current().CreateObject(name, &parent.sceneObject().scene());
  obj.node().SetParent(&parent, false);
  return obj;
}

// An element of a fixed size, its centre `offset` canvas units from the point
// `anchor` of its parent's rect.
engine::SceneObject& Box(engine::Node& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  engine::SceneObject& obj = Child(parent, name);
  auto& rect = obj.AddComponent<engine::RectTransform>();
  // Both anchors on one point make sizeDelta the element's full size, whatever the size of the
  // parent.
  rect.anchorMin(anchor);
  rect.anchorMax(anchor);
  rect.anchoredPosition(offset);
  rect.sizeDelta(size);
  return obj;
}

// An element covering the fraction min..max of its parent's rect.
engine::SceneObject& Stretch(engine::Node& parent, const std::string& name, Vec2 min, Vec2 max) {
  engine::SceneObject& obj = Child(parent, name);
  auto& rect = obj.AddComponent<engine::RectTransform>();
  rect.anchorMin(min);
  rect.anchorMax(max);
  // With the anchors apart, sizeDelta is added to the span between them, so zero fills that span
  // exactly.
  rect.sizeDelta({0, 0});
  return obj;
}

engine::Image& Paint(engine::SceneObject& obj, const Color& color, const engine::Sprite* sprite = nullptr,
                     bool catchesTaps = false) {
  auto& image = obj.AddComponent<engine::Image>();
  image.color(color);
  if (sprite) image.sprite(*sprite);
  // Set for each image, so decoration lets taps through and just the parts that ask for them take
  // them.
  image.raycastTarget(catchesTaps);
  return image;
}

engine::Image& Disc(engine::Node& parent, const std::string& name, Vec2 anchor, Vec2 offset, float diameter,
                    const Color& color) {
  return Paint(Box(parent, name, anchor, offset, {diameter, diameter}), color, &DiscSprite());
}

engine::Text& Label(engine::Node& parent, const std::string& name, Vec2 offset, Vec2 size, const std::string& text,
                    float fontSize, const Color& color) {
  engine::SceneObject& obj = Box(parent, name, {0.5f, 0.5f}, offset, size);
  auto& label = obj.AddComponent<engine::Text>();
  label.text(text);
  label.fontSize(fontSize);
  label.color(color);
  label.raycastTarget(false);
  label.horizontalAlignment(engine::Text::HorizontalAlignment::Center);
  label.verticalAlignment(engine::Text::VerticalAlignment::Middle);
  return label;
}

// A rounded button: a disc at each end under a bar (so the discs' soft edges
// never show across it), and its caption. Taps on any part reach the button.
engine::Button& Pill(engine::Node& parent, const std::string& name, Vec2 offset, Vec2 size, const std::string& caption,
                     const Color& color) {
  engine::SceneObject& obj = Box(parent, name, {0.5f, 0.5f}, offset, size);
  // Half the height as a fraction of the width: a 560 x 130 pill gives about 0.116, which is 65
  // units, the radius of the end discs. The disc centres and the bar's ends therefore meet at the
  // same x.
  const float end = size.y / size.x * 0.5f;
  Disc(obj.node(), name + "Left", {end, 0.5f}, {0, 0}, size.y, color).raycastTarget(true);
  Disc(obj.node(), name + "Right", {1 - end, 0.5f}, {0, 0}, size.y, color).raycastTarget(true);
  Paint(Stretch(obj.node(), name + "Bar", {end, 0}, {1 - end, 1}), color, nullptr, true);
  Label(obj.node(), name + "Caption", {0, 0}, size, caption, size.y * 0.45f, kWhite);
  return obj.AddComponent<engine::Button>();
}

// A little landscape for the interstitial's game: sky, sun, clouds, hills and a
// castle of blocks with round towers.
void PaintCastleScene(engine::Node& art) {
  const Vec2 mid{0.5f, 0.5f};
  Paint(Stretch(art, "Sky", {0, 0.3f}, {1, 1}), {0.45f, 0.75f, 1.0f, 1});
  Paint(Stretch(art, "SkyLow", {0, 0.3f}, {1, 0.6f}), {0.65f, 0.86f, 1.0f, 1});
  Disc(art, "Sun", {0.82f, 0.78f}, {0, 0}, 120, {1.0f, 0.9f, 0.35f, 1});
  // Three overlapping discs make one cloud, the middle one larger and a little higher: diameters
  // 70, 90 and 70.
  for (int i = 0; i < 3; ++i) {
    const float x = 0.16f + 0.05f * i;
    Disc(art, "Cloud" + std::to_string(i), {x, 0.8f + 0.03f * (i % 2)}, {0, 0}, 70 + 20 * (i % 2), kWhite);
  }
  // Hills: discs whose lower halves the ground covers, all inside the picture.
  Disc(art, "HillBack", {0.2f, 0.3f}, {0, 0}, 300, {0.38f, 0.7f, 0.32f, 1});
  // In the 900 x 520 picture this disc is centred at (720, 156) with a radius of 140, so it
  // reaches x 860 and goes down to y 16.
  Disc(art, "HillFront", {0.8f, 0.3f}, {0, 0}, 280, {0.33f, 0.66f, 0.3f, 1});
  Paint(Stretch(art, "Ground", {0, 0}, {1, 0.3f}), {0.27f, 0.55f, 0.24f, 1});
  const Color stone{0.78f, 0.76f, 0.82f, 1}, shade{0.62f, 0.6f, 0.7f, 1}, roof{0.86f, 0.25f, 0.3f, 1};
  Paint(Box(art, "Keep", mid, {0, -40}, {260, 200}), stone);
  // The arch's disc first: the door drawn over it hides the disc's soft edge.
  Disc(art, "GateArch", mid, {0, -60}, 70, {0.35f, 0.22f, 0.15f, 1});
  Paint(Box(art, "Gate", mid, {0, -100}, {70, 80}), {0.35f, 0.22f, 0.15f, 1});
  // Runs for -1 and 1 to mirror the towers. The right one spans x 115 to 205 and the keep ends at
  // 130, so they overlap by 15 and leave no gap.
  for (int side = -1; side <= 1; side += 2) {
    const float x = side * 160.0f;
    const std::string s = side < 0 ? "L" : "R";
    Paint(Box(art, "Tower" + s, mid, {x, -10}, {90, 260}), shade);
    // Centred on the tower's top edge, -10 + 130 = 120, and as wide as the tower, so its upper
    // half forms a round roof.
    Disc(art, "Dome" + s, mid, {x, 120}, 90, roof);
    Paint(Box(art, "Window" + s, mid, {x, 40}, {24, 40}), kInk);
  }
  Paint(Box(art, "Flagpole", mid, {0, 110}, {8, 100}), kInk);
  Paint(Box(art, "Flag", mid, {30, 140}, {56, 34}), kGold);
}

// The rewarded video's picture: a rocket rising past a ringed planet in a starry
// sky; the rocket climbs as the video plays.
engine::RectTransform& PaintRocketScene(engine::Node& art) {
  Paint(Stretch(art, "Space", {0, 0}, {1, 1}), {0.1f, 0.08f, 0.3f, 1});
  Paint(Stretch(art, "Glow", {0, 0}, {1, 0.35f}), {0.25f, 0.12f, 0.45f, 1});
  for (int i = 0; i < 14; ++i) {
    // The remainders scatter the stars in the same way on each run. Star 3 gets x = 1.18 - 1 =
    // 0.18 and y = 1.74 - 0.95 = 0.79.
    const float x = std::fmod(0.07f + 0.37f * i, 1.0f), y = std::fmod(0.15f + 0.53f * i, 0.95f);
    Disc(art, "Star" + std::to_string(i), {x, y}, {0, 0}, 8 + 6 * (i % 3), {1, 1, 0.9f, 0.9f});
  }
  // Drawn before the planet, which hides its middle: of the 300 units, 55 show on either side of
  // the 190 disc.
  Paint(Box(art, "PlanetRing", {0.25f, 0.62f}, {0, 0}, {300, 26}), {0.95f, 0.7f, 0.45f, 1});
  Disc(art, "Planet", {0.25f, 0.62f}, {0, 0}, 190, {0.95f, 0.5f, 0.35f, 1});
  Disc(art, "Moon", {0.85f, 0.82f}, {0, 0}, 70, {0.85f, 0.88f, 0.95f, 1});
  // Anchored to the bottom edge, so its y is the height in the picture. At the end of the climb
  // the centre is at 360 and the nose reaches 360 + 95 + 35 = 490, below the top at 540.
  engine::SceneObject& rocket = Box(art, "Rocket", {0.62f, 0.0f}, {0, kRocketStart}, {70, 190});
  Paint(rocket, {0.92f, 0.93f, 0.97f, 1});
  Disc(rocket.node(), "Nose", {0.5f, 1}, {0, 0}, 70, {0.92f, 0.2f, 0.3f, 1});
  Disc(rocket.node(), "Porthole", {0.5f, 0.7f}, {0, 0}, 38, {0.3f, 0.6f, 0.95f, 1});
  Paint(Box(rocket.node(), "FinL", {0, 0}, {-20, 30}, {40, 70}), {0.92f, 0.2f, 0.3f, 1});
  Paint(Box(rocket.node(), "FinR", {1, 0}, {20, 30}, {40, 70}), {0.92f, 0.2f, 0.3f, 1});
  Disc(rocket.node(), "Flame", {0.5f, 0}, {0, -30}, 60, {1.0f, 0.65f, 0.15f, 1});
  Disc(rocket.node(), "FlameCore", {0.5f, 0}, {0, -24}, 30, {1.0f, 0.95f, 0.6f, 1});
  return *rocket.GetComponent<engine::RectTransform>();
}

}  // namespace

float AdPage::Length() const {
  return format_ == AdFormat::Interstitial ? settings_.interstitialSeconds : settings_.videoSeconds;
}

// A video may be closed at any moment, so being closable does not mean that its reward was earned.
bool AdPage::closable() const { return format_ == AdFormat::RewardedVideo || elapsed_ >= Length(); }

void AdPage::Awake() {
  auto& canvas = sceneObject().AddComponent<engine::Canvas>();
  canvas.referenceResolution(kReference);
  canvas.sortingOrder(kSortingOrder);
  engine::Node& root = node();
  if (format_ == AdFormat::Interstitial) {
    BuildInterstitial(root);
  } else {
    BuildVideo(root);
  }
  // Must follow the builders, since it uses the ring and its text without testing them. It puts
  // the full countdown on the page before the first Update.
  ShowProgress();
}

void AdPage::BuildInterstitial(engine::Node& root) {
  // The backdrop catches every tap: nothing of the game behind it can be pressed.
  Paint(Stretch(root, "AdBackdrop", {0, 0}, {1, 1}), {0.12f, 0.2f, 0.42f, 1}, nullptr, true);
  Paint(Stretch(root, "AdBackdropLow", {0, 0}, {1, 0.5f}), {0.09f, 0.14f, 0.32f, 1});
  engine::SceneObject& badge = Box(root, "AdBadge", {0, 1}, {110, -75}, {120, 60});
  Paint(badge, kGold);
  Label(badge.node(), "AdBadgeText", {0, 0}, {120, 60}, "AD", 40, kInk);

  engine::SceneObject& frame = Box(root, "AdArt", {0.5f, 0.5f}, {0, 220}, {920, 540});
  Paint(frame, kWhite);
  // Ten units smaller than the white frame on each side, which leaves a border around the picture.
  engine::SceneObject& art = Box(frame.node(), "AdArtInside", {0.5f, 0.5f}, {0, 0}, {900, 520});
  PaintCastleScene(art.node());

  Label(root, "AdHeadline", {0, -120}, {1000, 110}, "KINGDOM BUILDER", 92, kWhite);
  Label(root, "AdTagline", {0, -205}, {1000, 70}, "Build a castle in the clouds!", 48, {0.8f, 0.87f, 1, 1});
  Label(root, "AdStars", {0, -275}, {1000, 60}, "\u2605\u2605\u2605\u2605\u2605  4.8", 44, kGold);
  Pill(root, kActionName, {0, -400}, {560, 130}, "PLAY FREE", kGreen).onClick.Subscribe(*this, [this] { Click(); });
  engine::SceneObject& footer = Box(root, "AdFooter", {0.5f, 0}, {0, 40}, {1000, 44});
  auto& note = footer.AddComponent<engine::Text>();
  note.text("Sponsored \u00b7 Free to play \u00b7 In-app purchases");
  note.fontSize(30);
  note.color({0.6f, 0.66f, 0.8f, 1});
  note.raycastTarget(false);
  note.horizontalAlignment(engine::Text::HorizontalAlignment::Center);
  note.verticalAlignment(engine::Text::VerticalAlignment::Middle);
  BuildCountdown(root);
  BuildClose(root, false);
}

void AdPage::BuildVideo(engine::Node& root) {
  Paint(Stretch(root, "AdBackdrop", {0, 0}, {1, 1}), {0.05f, 0.05f, 0.09f, 1}, nullptr, true);
  engine::SceneObject& top = Box(root, "AdBadge", {0, 1}, {250, -75}, {400, 60});
  Paint(top, kGold);
  Label(top.node(), "AdBadgeText", {0, 0}, {400, 60}, "REWARDED VIDEO", 36, kInk);

  engine::SceneObject& frame = Box(root, "AdArt", {0.5f, 0.5f}, {0, 150}, {960, 540});
  // Kept so that ShowProgress can move it; an interstitial leaves rocket_, progress_ and status_
  // unset, and they are tested there for that reason.
  rocket_ = PaintRocketScene(frame.node());
  engine::SceneObject& bar = Box(root, "AdProgressBack", {0.5f, 0.5f}, {0, -132}, {960, 18});
  Paint(bar, {0.25f, 0.25f, 0.32f, 1});
  auto& fill = Paint(Stretch(bar.node(), "AdProgress", {0, 0}, {1, 1}), kGold);
  fill.type(engine::Image::Type::Filled);
  fill.fillMethod(engine::Image::FillMethod::Horizontal);
  progress_ = fill;

  Disc(root, "AdRewardCoin", {0.5f, 0.5f}, {-330, -230}, 110, kGold);
  // The smaller disc on top leaves a gold rim 17 units wide, (110 - 76) / 2.
  Disc(root, "AdRewardCoinFace", {0.5f, 0.5f}, {-330, -230}, 76, {0.95f, 0.62f, 0.1f, 1});
  Label(root, "AdRewardCoinMark", {-330, -230}, {110, 110}, "$", 60, kGold);
  // Starts empty, as ShowProgress writes the remaining seconds and later the reward message.
  status_ = Label(root, "AdStatus", {70, -230}, {640, 90}, "", 52, kWhite);
  Label(root, "AdHint", {0, -330}, {1000, 60}, "Space Rush \u2014 free on your phone", 40, {0.7f, 0.72f, 0.85f, 1});
  BuildCountdown(root);
  BuildClose(root, true);
}

void AdPage::BuildCountdown(engine::Node& root) {
  const Vec2 corner{1, 1}, offset{-120, -120};
  timerBack_ = Disc(root, "AdTimerBack", corner, offset, 160, {0, 0, 0, 0.45f});
  auto& ring = Paint(Box(root, "AdTimer", corner, offset, {160, 160}), kWhite, &RingSprite());
  ring.type(engine::Image::Type::Filled);
  ring.fillMethod(engine::Image::FillMethod::Radial360);
  ring.fillOrigin(engine::Image::FillOrigin::Top);
  ring_ = ring;
  ringText_ = Label(root, "AdTimerText", {0, 0}, {160, 160}, "", 64, kWhite);
  // Label anchors to the parent's centre, so both anchors are moved to the corner and the offset
  // is set after them. The digits then share the ring's centre on a screen of any shape.
  ringText_->sceneObject().GetComponent<engine::RectTransform>()->anchorMin(corner);
  ringText_->sceneObject().GetComponent<engine::RectTransform>()->anchorMax(corner);
  ringText_->sceneObject().GetComponent<engine::RectTransform>()->anchoredPosition(offset);
}

void AdPage::BuildClose(engine::Node& root, bool topLeft) {
  // The interstitial's close takes the countdown's place once it has run out;
  // the video's sits in the other corner all along (closing early forfeits).
  const Vec2 corner = topLeft ? Vec2{0, 1} : Vec2{1, 1};
  const Vec2 offset = topLeft ? Vec2{110, -190} : Vec2{-120, -120};
  engine::SceneObject& close = Box(root, kCloseName, corner, offset, {130, 130});
  // The disc takes the taps for the button, and its image is kept so that an earned reward can
  // recolour it.
  closeBack_ = Paint(close, {0.1f, 0.1f, 0.12f, 0.85f}, &DiscSprite(), true);
  auto& cross = Label(close.node(), "AdCloseCross", {0, 0}, {130, 130}, "X", 64, kWhite);
  cross.sceneObject().GetComponent<engine::RectTransform>()->anchoredPosition({0, 0});
  closeButton_ = close.AddComponent<engine::Button>();
  closeButton_->onClick.Subscribe(*this, [this] { Close(); });
  // Hidden until ShowProgress finds the interstitial closable, since it lies in the same place as
  // the countdown.
  if (!topLeft) close.SetActive(false);
}

void AdPage::ShowProgress() {
  const float length = std::max(Length(), 0.0f);
  const float left = std::max(length - elapsed_, 0.0f);
  // Rounding up keeps the count at 1 until the time is really over: 2.1 s left reads 3, and 0
  // appears just at the end.
  const int seconds = static_cast<int>(std::ceil(left));
  // A length of zero shows an empty ring instead of dividing by zero.
  ring_->fillAmount(length > 0 ? left / length : 0.0f);
  // The texts are rewritten when the whole second changes, not in each frame.
  if (seconds != shownSeconds_) {
    shownSeconds_ = seconds;
    ringText_->text(seconds > 0 ? std::to_string(seconds) : "");
    if (status_) {
      status_->text(rewarded_ ? "Reward earned!" : "Reward in " + std::to_string(seconds) + " s");
    }
  }
  if (progress_) progress_->fillAmount(length > 0 ? elapsed_ / length : 1.0f);
  if (rocket_)
    rocket_->anchoredPosition({0, kRocketStart + kRocketClimb * std::min(elapsed_ / std::max(length, 0.01f), 1.0f)});
  // Swaps the countdown for the close button. It runs again in later frames, which is harmless
  // because it sets the same states.
  if (format_ == AdFormat::Interstitial && closable()) {
    ring_->sceneObject().SetActive(false);
    ringText_->sceneObject().SetActive(false);
    timerBack_->sceneObject().SetActive(false);
    closeButton_->sceneObject().SetActive(true);
  }
  // Stays last, because it overrides the ring amount and the text set above, which are zero and
  // empty by now.
  if (rewarded_) {
    // Paid: the ring closes in gold around a tick, and the close button lights up.
    ring_->fillAmount(1);
    ring_->color(kGold);
    ringText_->text("\u2713");
    closeBack_->color({0.9f, 0.2f, 0.25f, 1});
  }
}

void AdPage::Update() {
  // A pause stops the page's clock, so time spent away from the game counts neither towards the
  // reward nor towards closing.
  if (closed_ || AdNetwork::Agent().paused()) return;
  elapsed_ += engine::Time::unscaledDeltaTime();
  // rewarded_ makes this happen once, although elapsed_ stays past the video's length for as long
  // as the page is open.
  if (format_ == AdFormat::RewardedVideo && !rewarded_ && elapsed_ >= settings_.videoSeconds) {
    rewarded_ = true;
    // No count of seconds equals -1, so the next ShowProgress must rewrite the status line and
    // shows the reward message.
    shownSeconds_ = -1;
    AdNetwork::Agent().VideoCompleted();
  }
  ShowProgress();
  // Calls Finish directly, since Close would refuse an interstitial this early: by default the
  // skip comes at 1 s and closing at 3 s. If skipSeconds lies beyond a video's length, the reward
  // comes first and the skip no longer applies.
  if (settings_.fill == AdFill::Skip && elapsed_ >= settings_.skipSeconds && !rewarded_) {
    Finish();
  } else if (settings_.autoClose && closable() && (format_ == AdFormat::Interstitial || rewarded_)) {
    Close();
  }
}

void AdPage::Close() {
  // Before its time is up, an interstitial ignores the request; a video closed early finishes
  // without a reward.
  if (closable()) Finish();
}

void AdPage::Click() {
  if (closed_) return;
  // Reported before Finish, so the click is recorded ahead of the closing. A click ends the page
  // even before it is closable.
  AdNetwork::Agent().PageClicked(format_);
  Finish();
}

// Covers a page destroyed by something other than Finish. Without this report pageOpen_ would stay
// set in the network and later shows would fail.
void AdPage::OnDestroy() {
  if (closed_) return;
  closed_ = true;
  AdNetwork::Agent().PageClosed(format_, rewarded_, elapsed_);
}

void AdPage::Finish() {
  if (closed_) return;
  // Set before Destroy, so that OnDestroy finds the page already reported and does not send a
  // second closing.
  closed_ = true;
  AdNetwork::Agent().PageClosed(format_, rewarded_, elapsed_);
  engine::EngineView::Current().Destroy(sceneObject());
}

}  // namespace sdk
