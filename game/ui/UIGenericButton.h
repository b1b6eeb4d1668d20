#pragma once
// The animated button every panel uses: it plays an appear and a press animation,
// ignores input while they run, greys itself out when it is not active, and
// reports a press by name once its press animation has played.

#include <string>

#include "engine/animation/Animator.h"
#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

class UIGenericButton : public engine::Component {
 public:
  static constexpr const char* kAppearState = "animButtonGenericAppear";
  static constexpr const char* kDownState = "animButtonGenericDown";
  static constexpr const char* kFrontChild = "Background02";
  static constexpr const char* kBackChild = "Background01";
  static constexpr float kAppearSeconds = 0.2f;
  static constexpr float kPressSeconds = 0.1f;
  static constexpr float kInactiveOpacity = 0.5f;
  // How a held button looks until the finger lifts: pushed in and a shade darker.
  static constexpr float kHeldScale = 0.93f;
  static constexpr float kHeldShade = 0.8f;
  static constexpr engine::Color kDisabledColorFront{0.56f, 0.56f, 0.56f, 1.0f};
  static constexpr engine::Color kDisabledColorBack{0.44f, 0.44f, 0.44f, 1.0f};

  // Raised with `buttonName` after a press.
  engine::Event<const std::string&> onButtonDown;

  bool Active() const { return active_; }
  void Active(bool value);
  void ButtonAppear();
  void ButtonDown();

  const std::string& buttonName() const { return buttonName_; }
  bool interactable() const { return interactable_; }

  void Awake() override;

  static void Properties(engine::PropertyDeclaration<UIGenericButton>& s) {
    s.Add("buttonName", &UIGenericButton::buttonName_)
        .Add("active", &UIGenericButton::active_)
        .Add("content", &UIGenericButton::content_)
        .Check([](const UIGenericButton& b) { return b.MissingState(); });
  }
  // The button plays its appear and press states on its object's Animator; one
  // the animator lacks is a content error, as text, or "".
  std::string MissingState() const;

 private:
  void Play(const char* state);
  void Hold(bool held);

  std::string buttonName_;
  bool active_ = true;
  engine::Ref<engine::CanvasGroup> content_;
  engine::Ref<engine::Image> fillFront_;
  engine::Ref<engine::Image> fillBack_;
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::Animator> animator_;
  bool interactable_ = true;
  engine::Color enabledColorFront_;
  engine::Color enabledColorBack_;
  engine::Color disabledColorFront_ = kDisabledColorFront;
  engine::Color disabledColorBack_ = kDisabledColorBack;
};
