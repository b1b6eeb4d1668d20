#pragma once
// Runs tweens on an object's frame: the tweens started through it move in its
// Update, on game time (they stop while the game is paused) or on real time. They
// pause while its object is inactive and end with it.
//
//   Tweener& tweener = object.AddComponent<Tweener>();
//   co_await tweener.tweens().MovePosition(node, target, {0.5f, Ease::OutQuad}).Wait();

#include "engine/animation/Tween.h"
#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

namespace engine {

class Tweener : public Component {
 public:
  static void Properties(PropertyDeclaration<Tweener>& s) { s.Add("unscaledTime", &Tweener::unscaledTime_); }

  void Update() override;
  void OnDestroy() override { tweens_.StopAll(); }

  TweenRunner& tweens() { return tweens_; }
  bool unscaledTime() const { return unscaledTime_; }
  void unscaledTime(bool value) { unscaledTime_ = value; }

 private:
  bool unscaledTime_ = false;
  TweenRunner tweens_;
};

}  // namespace engine
