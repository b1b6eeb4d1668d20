#pragma once
// Smooth drawing of what moves in the physics steps. Nodes moved at the 50 Hz step
// (bodies, the character, a camera that follows them) would change on only five of
// six frames at 60 fps; the renderer draws them where they are at the frame's game
// time instead, between their poses before and after the frame's steps. Only drawing
// reads this: game code, queries and the camera's own maths keep the simulated pose,
// so headless results are the same with or without it.
//
// A node is tracked while a component that wants it interpolated is enabled on it.
// Moves made outside the steps (a teleport or a turn in a frame tick) show at once.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Engine;
class Node;
struct Clock;

class MotionInterpolation : public EngineModule {
 public:
  // Counted: a node tracked twice needs two Untracks.
  void Track(const Node& node);
  void Untrack(const Node& node);
  bool tracked(const Node& node) const {
    auto it = index_.find(&node);
    return it != index_.end() && entries_[it->second].users > 0;
  }

  void BeforePhysicsSteps() override;
  void AfterPhysicsSteps() override;

  // Works out this frame's drawn poses (once per frame; later calls do nothing).
  void Prepare(const Clock& clock);
  // The rigid move from `node`'s simulated world pose to where it is drawn this frame
  // (drawn = shift + turn * simulated), taken from the nearest tracked node at or above
  // it. False, with the identity, when nothing there is interpolated.
  bool DrawOffset(const Node& node, Vec3& shift, Quat& turn) const;

 private:
  struct Entry {
    const Node* node = nullptr;
    int users = 0;
    Vec3 start, from, to;  // before this frame's steps; before and after the last steps
    Quat startRotation, fromRotation, toRotation;
    Vec3 shift;
    Quat turn;
  };
  static void Reset(Entry& e);
  void DropResting();
  // Resting entries kept beyond half the list.
  static constexpr std::size_t kRestingKept = 64;

  std::vector<Entry> entries_;
  std::unordered_map<const Node*, std::size_t> index_;
  double stepsStart_ = 0;  // the physics clock before this frame's steps
  double fromTime_ = 0, toTime_ = 0;
  long long preparedFrame_ = -1;
  std::size_t resting_ = 0;  // entries no node uses now
};

// Keeps one node tracked while it is switched on: a member of each component that
// moves its node in the physics steps and can have it interpolated.
class InterpolatedNode {
 public:
  InterpolatedNode() = default;
  InterpolatedNode(const InterpolatedNode&) = delete;
  InterpolatedNode& operator=(const InterpolatedNode&) = delete;
  ~InterpolatedNode() { Set(nullptr, false); }

  // Tracks `node` in `engine`'s interpolation when `on`, and stops otherwise.
  void Set(const Node* node, bool on);
  bool on() const { return node_ != nullptr; }

 private:
  MotionInterpolation* motion_ = nullptr;
  const Node* node_ = nullptr;
};

}  // namespace engine
