/*
 * Awake collects the optional parts and routes the engine button's click, press and release to
 * ButtonDown and Hold. Two flags gate input: active_ is the lasting state set from outside, while
 * interactable_ drops only while an appear or press animation runs. A click is reported through
 * onButtonDown after a delay, not at once.
 */
#include "game/ui/UIGenericButton.h"

#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/timers/Delayer.h"

namespace {

engine::Image* ImageOnChild(engine::Node& parent, const char* name) {
  for (engine::Node* child : parent.children()) {
    // The first child with the name ends the search, even if it has no Image and the result is
    // null.
    if (child->sceneObject().name() == name) return child->sceneObject().GetComponent<engine::Image>();
  }
  return nullptr;
}

}  // namespace

void UIGenericButton::Awake() {
  button_ = GetComponent<engine::Button>();
  animator_ = GetComponent<engine::Animator>();
  fillFront_ = ImageOnChild(node(), kFrontChild);
  fillBack_ = ImageOnChild(node(), kBackChild);
  // Enabled colours must be read before the Active call below, which may overwrite them with grey.
  if (fillFront_) enabledColorFront_ = fillFront_->color();
  if (fillBack_) enabledColorBack_ = fillBack_->color();
  disabledColorFront_ = kDisabledColorFront;
  disabledColorBack_ = kDisabledColorBack;
  if (button_) {
    button_->onClick.Subscribe(*this, [this] { ButtonDown(); });
    button_->onPress.Subscribe(*this, [this] { Hold(true); });
    button_->onRelease.Subscribe(*this, [this] { Hold(false); });
  }
  // A button placed inactive starts greyed out.
  Active(active_);
}

std::string UIGenericButton::MissingState() const {
  const engine::Animator* animator = GetComponent<engine::Animator>();
  // Without an Animator or controller there is nothing to check, so the button passes and simply
  // plays no animation.
  if (!animator || !animator->controller()) return {};
  for (const char* state : {kAppearState, kDownState}) {
    if (!animator->HasState(state)) return std::string("its Animator has no state '") + state + "'";
  }
  return {};
}

void UIGenericButton::Active(bool value) {
  active_ = value;
  if (content_) content_->alpha(value ? 1.0f : kInactiveOpacity);
  if (fillFront_) fillFront_->color(value ? enabledColorFront_ : disabledColorFront_);
  if (fillBack_) fillBack_->color(value ? enabledColorBack_ : disabledColorBack_);
}

void UIGenericButton::Hold(bool held) {
  // A button that would ignore the press does not look pressed either.
  if (held && (!interactable_ || !active_)) return;
  node().localScale(engine::Vec3::one() * (held ? kHeldScale : 1.0f));
  // Resets the colours first, so a release undoes the shade and a hold darkens from the enabled
  // colour. Releases are not gated, so a button deactivated while held still regains its size.
  Active(active_);
  if (held && fillFront_) {
    const engine::Color c = enabledColorFront_;
    fillFront_->color({c.r * kHeldShade, c.g * kHeldShade, c.b * kHeldShade, c.a});
  }
}

void UIGenericButton::Play(const char* state) {
  if (animator_) animator_->Play(state, 0, 0.0f);
}

void UIGenericButton::ButtonAppear() {
  interactable_ = false;
  sceneObject().SetActive(true);
  Play(kAppearState);
  engine::Ref<UIGenericButton> self(this);
  // The callback goes through a Ref, so it does nothing if the button is gone by then.
  Zenko::Timers::Delayer(kAppearSeconds, [self] {
    if (self) self->interactable_ = true;
  });
}

void UIGenericButton::ButtonDown() {
  if (!interactable_ || !active_) return;
  // Cleared before the delay, so a second click within the 0.1 seconds is dropped.
  interactable_ = false;
  Play(kDownState);
  engine::Ref<UIGenericButton> self(this);
  Zenko::Timers::Delayer(kPressSeconds, [self] {
    if (!self) return;
    // Restored before the event, so a listener that calls ButtonAppear keeps its own lock.
    self->interactable_ = true;
    self->onButtonDown.Invoke(self->buttonName_);
  });
}
