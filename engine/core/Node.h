#pragma once
// A scene object's place in the world: local pose, parent and children. World
// poses are derived from the parent chain on request.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/LifeToken.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Node {
 public:
  explicit Node(SceneObject& owner) : owner_(owner) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  SceneObject& sceneObject() const { return owner_; }
  const std::shared_ptr<LifeToken>& lifeToken() const;

  const Vec3& localPosition() const { return localPosition_; }
  void localPosition(const Vec3& p) { localPosition_ = p; }
  const Quat& localRotation() const { return localRotation_; }
  void localRotation(const Quat& q) { localRotation_ = q.normalized(); }
  const Vec3& localScale() const { return localScale_; }
  void localScale(const Vec3& s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void localEulerAngles(const Vec3& e) { localRotation_ = Quat::Euler(e); }

  Vec3 position() const;
  void position(const Vec3& p);
  Quat rotation() const;
  void rotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void eulerAngles(const Vec3& e) { rotation(Quat::Euler(e)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q) {
    position(p);
    rotation(q);
  }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  // Turns the node so that its forward is `dir` (its up stays towards world up).
  void forward(const Vec3& dir) { rotation(Quat::LookRotation(dir, Vec3::up())); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return Quat::Inverse(rotation()) * world; }
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3::up());
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Translate(const Vec3& delta, Space space = Space::Self);

  Node* parent() const { return parent_; }
  // Re-parents this node; keeps the world pose when `worldPositionStays`.
  void SetParent(Node* newParent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Node& GetChild(size_t i) const { return *children_[i]; }
  const std::vector<Node*>& children() const { return children_; }
  // Finds a descendant by a "/"-separated path of names.
  Node* Find(std::string_view path) const;
  bool IsChildOf(const Node& ancestor) const;
  Node& root();

 private:
  SceneObject& owner_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
};

}  // namespace engine
