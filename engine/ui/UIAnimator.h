#pragma once
// Plays the UI animation states of a widget (appear, press, hit): Play(name) starts
// a state from its beginning on layer 0, cutting off what played before, and the
// state's curves drive scale, anchored position, colour and alpha each frame. Its
// surface matches the character Animator's (Play, GetCurrentAnimatorStateInfo,
// speed, updateMode), so widgets can move to a full state machine without their
// callers changing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorStateInfo.h"
#include "engine/content/Asset.h"
#include "engine/content/EnumNames.h"
#include "engine/core/Component.h"
#include "engine/ui/UIAnimatorController.h"

namespace engine {

class UIAnimator : public Component {
 public:
  enum class UpdateMode {
    Normal,        // game time: stops while the game is paused
    UnscaledTime,  // real time
  };
  friend constexpr auto EnumNamesOf(UpdateMode) {
    return engine::EnumNames<UpdateMode>({{"Normal", UpdateMode::Normal}, {"UnscaledTime", UpdateMode::UnscaledTime}});
  }

  static void Properties(PropertyDeclaration<UIAnimator>& s) {
    s.Add("controller", &UIAnimator::controller_)
        .Add("speed", &UIAnimator::speed_)
        .Add("updateMode", &UIAnimator::updateMode_);
  }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Starts `stateName` at `normalizedTime` and shows its first pose at once. Only
  // layer 0 exists. A name the controller lacks is logged and changes nothing.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  // Moves the playing state on by `deltaTime` seconds (before `speed`) and applies it.
  void Advance(float deltaTime);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool HasState(std::string_view stateName) const;
  // A state that does not loop and has reached its end.
  bool finished() const;

  float speed() const { return speed_; }
  void speed(float v) { speed_ = v; }
  UpdateMode updateMode() const { return updateMode_; }
  void updateMode(UpdateMode v) { updateMode_ = v; }
  const Asset<UIAnimatorController>& controller() const { return controller_; }
  void controller(Asset<UIAnimatorController> value);

 private:
  void Bind();
  void Apply();

  Asset<UIAnimatorController> controller_;
  float speed_ = 1;
  UpdateMode updateMode_ = UpdateMode::Normal;

  // One target per curve of every state, flattened in state order.
  std::vector<Ref<SceneObject>> targets_;
  std::vector<size_t> firstTarget_;
  bool bound_ = false;
  int state_ = -1;
  float time_ = 0;  // seconds into the state
  long long playedOnFrame_ = -1;
};

}  // namespace engine
