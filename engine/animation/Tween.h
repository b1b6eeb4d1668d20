#pragma once
// Tweens: a node's position or rotation, or any animatable property of a table,
// moved from where it is to a target over a duration along an easing curve, once
// or in loops that restart or go back and forth. A TweenRunner owns its tweens
// and moves them when ticked; a started tween is reached through its handle,
// which a routine can wait on. A tween whose node or component is destroyed ends
// quietly, and so wakes what waits on it.
//
// Starting a tween allocates; ticking running tweens does not.

#include <memory>
#include <span>
#include <vector>

#include "engine/animation/Easing.h"
#include "engine/animation/PropertyPath.h"
#include "engine/core/LifeToken.h"
#include "engine/core/Routine.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Node;

enum class TweenLoop {
  Restart,  // each pass starts over from the start value
  Yoyo,     // passes alternate: to the target, then back
};
constexpr auto EnumNamesOf(TweenLoop) {
  return engine::EnumNames<TweenLoop>({{"Restart", TweenLoop::Restart}, {"Yoyo", TweenLoop::Yoyo}});
}

struct TweenSettings {
  float duration = 1.0f;  // seconds of one pass; 0, less or NaN jumps to the target
  Ease ease = Ease::Linear;
  int loops = 1;  // passes to play; -1 plays until stopped (one without a duration still ends)
  TweenLoop loop = TweenLoop::Restart;
};

// A weak view of a started tween: running until it ends, is stopped or loses its
// target; Stop() ends it where it stands (its runner drops it on its next tick).
// A tween's end is signalled as a routine's is, so routines wait for both alike.
class TweenHandle : public RoutineHandle {
 public:
  using RoutineHandle::RoutineHandle;
  // `co_await handle.Wait()` in a routine goes on once the tween has ended.
  WaitRoutine Wait() const { return WaitRoutine(*this); }
};

class TweenRunner {
 public:
  TweenHandle MovePosition(Node& node, const Vec3& to, const TweenSettings& settings);
  TweenHandle MoveLocalPosition(Node& node, const Vec3& to, const TweenSettings& settings);
  TweenHandle Rotate(Node& node, const Quat& to, const TweenSettings& settings);
  TweenHandle RotateLocal(Node& node, const Quat& to, const TweenSettings& settings);
  // The property `path` names below `root` (a resolved path, see PropertyPath),
  // to `to`: as many numbers as the property has, or one for a path to one of
  // them. An empty handle when the path's object is not there or `to` does not fit.
  TweenHandle Property(Node& root, const PropertyPath& path, std::span<const float> to,
                       const TweenSettings& settings);

  // Moves every tween on by `deltaTime` seconds, writing its value, and drops the
  // tweens that ended.
  void Tick(float deltaTime);
  // Ends every tween (their waiters go on).
  void StopAll();
  size_t count() const { return tweens_.size(); }

  TweenRunner() = default;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;
  ~TweenRunner() { StopAll(); }

 private:
  enum class Target { Position, LocalPosition, Rotation, LocalRotation, Property };
  struct Tween {
    Target target = Target::Position;
    std::shared_ptr<LifeToken> alive;
    void* object = nullptr;  // the Node, or the property's object
    const engine::Property* property = nullptr;
    int channel = -1;
    int count = 0;  // numbers tweened
    float from[4] = {};
    float to[4] = {};
    TweenSettings settings;
    float elapsed = 0;  // seconds into the current pass
    int pass = 0;
    std::shared_ptr<RoutineControl> control;
  };

  TweenHandle StartOnNode(Target target, Node& node, const float* from, const float* to, int count,
                          const TweenSettings& settings);
  TweenHandle Start(Tween tween);
  // Writes the value at eased share `s` from `from` to `to`.
  void Write(const Tween& tween, float s) const;
  // Moves one tween on; false once it has ended.
  bool Advance(Tween& tween, float deltaTime) const;

  std::vector<Tween> tweens_;
};

}  // namespace engine
