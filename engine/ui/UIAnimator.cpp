/*
 * Plays a controller's states by writing sampled curve values into scene objects. Bind looks up
 * each curve's target once and keeps them in a flat list; Play picks a state and its start time,
 * Update moves the time on through Advance, and both end in Apply, which samples the curves and
 * sets the properties. state_ indexes both the controller's states and firstTarget_, so these must
 * change together.
 */
#include "engine/ui/UIAnimator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
using AnimatedProperty = UIAnimatorController::Property;
using Key = UIAnimatorController::Key;

// The curve's value at time t: held before the first key and after the last.
void Sample(const std::vector<Key>& keys, float t, float out[4]) {
  // Needs at least one key, in time order; UIAnimatorController::Resolve checks both when content
  // is read. With 1 at 0 s and 1.5 at 0.2 s, t = 0.1 gives f = 0.5 and a value of 1.25.
  const Key* a = &keys.front();
  const Key* b = a;
  if (t >= keys.back().time) {
    a = b = &keys.back();
  } else {
    for (size_t i = 1; i < keys.size(); ++i) {
      // The strict comparison makes two keys at the same time a jump: at that moment the later one
      // already counts.
      if (keys[i].time > t) {
        a = &keys[i - 1];
        b = &keys[i];
        break;
      }
    }
  }
  const float span = b->time - a->time;
  // The span test avoids dividing by zero when a and b are the same key, and the time test holds
  // the first value before the first key.
  const float f = span > 0 && t > a->time ? (t - a->time) / span : 0.0f;
  for (int i = 0; i < 4; ++i) out[i] = a->value[i] + (b->value[i] - a->value[i]) * f;
}
}  // namespace

void UIAnimator::Awake() { Bind(); }

void UIAnimator::controller(Asset<UIAnimatorController> value) {
  controller_ = std::move(value);
  // The old index means nothing in the new controller, so playing stops until the next Play or
  // OnEnable.
  state_ = -1;
  bound_ = false;
  Bind();
}

void UIAnimator::Bind() {
  targets_.clear();
  firstTarget_.clear();
  bound_ = true;
  if (!controller_) return;
  for (const auto& st : controller_->states) {
    // States with two and three curves give offsets 0 and 2, so curve 1 of the second state finds
    // its target at index 3.
    firstTarget_.push_back(targets_.size());
    for (const auto& curve : st.curves) {
      Node* n = curve.target.empty() ? &node() : node().Find(curve.target);
      if (!n) {
        Log::Error("UIAnimator on '" + name() + "': state '" + st.name + "' animates '" + curve.target +
                   "', which is not there");
      }
      // A missing target still takes a slot; without it, all later curves would drive the wrong
      // objects.
      targets_.emplace_back(n ? &n->sceneObject() : nullptr);
    }
  }
}

void UIAnimator::OnEnable() {
  if (controller_ && !controller_->defaultState.empty()) Play(controller_->defaultState);
}

bool UIAnimator::HasState(std::string_view stateName) const {
  return controller_ && controller_->FindState(stateName) >= 0;
}

void UIAnimator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (layer != 0) {
    Log::Warning("UIAnimator on '" + name() + "' has only layer 0");
    return;
  }
  const int s = controller_ ? controller_->FindState(stateName) : -1;
  if (s < 0) {
    Log::Warning("UIAnimator on '" + name() + "': no state '" + std::string(stateName) + "'");
    return;
  }
  // Play may be called before Awake has bound the targets.
  if (!bound_) Bind();
  state_ = s;
  time_ = normalizedTime * controller_->states[static_cast<size_t>(s)].length;
  // The first pose shows this frame; time starts running on the next.
  playedOnFrame_ = Time::frameCount();
  Apply();
}

void UIAnimator::Update() {
  if (state_ < 0 || playedOnFrame_ == Time::frameCount()) return;
  Advance(updateMode_ == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void UIAnimator::Advance(float deltaTime) {
  if (state_ < 0) return;
  const auto& st = controller_->states[static_cast<size_t>(state_)];
  time_ += deltaTime * speed_ * st.speed;
  // A negative speed runs back to the start and stays there. There is no upper limit, so time_
  // keeps growing past the length.
  if (time_ < 0) time_ = 0;
  Apply();
}

bool UIAnimator::finished() const {
  if (state_ < 0) return false;
  const auto& st = controller_->states[static_cast<size_t>(state_)];
  return !st.loop && time_ >= st.length;
}

AnimatorStateInfo UIAnimator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  AnimatorStateInfo info;
  if (state_ < 0) return info;
  const auto& st = controller_->states[static_cast<size_t>(state_)];
  info.name = st.name;
  info.length = st.length;
  info.loop = st.loop;
  info.speed = st.speed;
  // Counts whole passes too: 1.0 s into a 0.4 s loop reports 2.5. A state without length reports
  // 1, as if at its end.
  info.normalizedTime = st.length > 0 ? time_ / st.length : 1.0f;
  return info;
}

void UIAnimator::Apply() {
  const auto& st = controller_->states[static_cast<size_t>(state_)];
  float t = time_;
  // Only the sampling time wraps: 1.0 s in a 0.4 s loop samples at 0.2 s. Without looping, Sample
  // holds the last key.
  if (st.loop && st.length > 0) t = std::fmod(time_, st.length);
  const size_t first = firstTarget_[static_cast<size_t>(state_)];
  for (size_t i = 0; i < st.curves.size(); ++i) {
    SceneObject* target = targets_[first + i].get();
    if (!target) continue;
    const auto& curve = st.curves[i];
    float v[4];
    Sample(curve.keys, t, v);
    // The first key's count stands for the whole curve. Components it does not give keep the
    // target's current value, such as z for a two-number scale.
    const int count = curve.keys.front().count;
    Node& n = target->node();
    switch (curve.property) {
      case AnimatedProperty::Scale: {
        const Vec3 s = n.localScale();
        n.localScale(count == 1 ? Vec3{v[0], v[0], v[0]} : Vec3{v[0], v[1], count >= 3 ? v[2] : s.z});
        break;
      }
      case AnimatedProperty::Position:
        // Under a RectTransform the curve drives the anchored position; other objects get their
        // local position set, with z left alone.
        if (auto* rt = target->GetComponent<RectTransform>()) {
          const Vec2 p = rt->anchoredPosition();
          rt->anchoredPosition({v[0], count >= 2 ? v[1] : p.y});
        } else {
          const Vec3 p = n.localPosition();
          n.localPosition({v[0], count >= 2 ? v[1] : p.y, p.z});
        }
        break;
      case AnimatedProperty::Color:
        if (auto* g = target->GetComponent<Graphic>()) {
          g->color({v[0], v[1], v[2], count >= 4 ? v[3] : g->color().a});
        }
        break;
      case AnimatedProperty::Alpha:
        // A CanvasGroup takes the alpha when there is one, and the object's own Graphic is then
        // left untouched.
        if (auto* group = target->GetComponent<CanvasGroup>()) {
          group->alpha(v[0]);
        } else if (auto* g = target->GetComponent<Graphic>()) {
          Color c = g->color();
          c.a = v[0];
          g->color(c);
        }
        break;
    }
  }
}

}  // namespace engine
