/*
 * Moves a coin along two rects at once: the child runs to the target while the parent sways
 * sideways, both from positions captured in Fly.
 */
#include "game/ui/UITravelCoin.h"

#include <algorithm>

#include "engine/animation/Easing.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void UITravelCoin::Awake() {
  body_ = GetComponent<engine::RectTransform>();
  const auto& children = node().children();
  if (!children.empty()) coin_ = children.front()->sceneObject().GetComponent<engine::RectTransform>();
}

void UITravelCoin::Fly(engine::Vec2 target, float seconds, float sway) {
  if (body_) bodyFrom_ = body_->anchoredPosition();
  if (coin_) coinFrom_ = coin_->anchoredPosition();
  coinTo_ = target;
  sway_ = sway;
  // A negative time counts as zero, which leaves flying() false, so Update then moves nothing.
  seconds_ = std::max(seconds, 0.0f);
  elapsed_ = 0.0f;
}

void UITravelCoin::Update() {
  if (!flying()) return;
  elapsed_ = std::min(elapsed_ + engine::Time::deltaTime(), seconds_);
  const float t = seconds_ > 0.0f ? elapsed_ / seconds_ : 1.0f;
  // InQuad squares the time: halfway through the flight the coin has covered a quarter of the way.
  if (coin_) coin_->anchoredPosition(coinFrom_ + (coinTo_ - coinFrom_) * engine::Eased(engine::Ease::InQuad, t));
  // Out in the first half of the flight and back in the second, easing at both ends.
  const float out = t < 0.5f ? t * 2.0f : 2.0f - t * 2.0f;
  // With a sway of 40, t = 0.25 gives out = 0.5 and an x offset of 20.
  if (body_) body_->anchoredPosition({bodyFrom_.x + sway_ * engine::Eased(engine::Ease::InOutQuad, out), bodyFrom_.y});
}
