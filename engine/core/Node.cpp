/*
 * Keeps a tree of nodes whose poses are stored relative to the parent, and works out world poses
 * by walking up the chain on each call. Since no world value is cached, moving a parent moves its
 * descendants with no update pass, at a cost that grows with depth. World setters go the other
 * way: they undo the parent's pose and store the local result. SetParent changes the parent
 * pointer and the children lists together, so that they agree.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

const std::shared_ptr<LifeToken>& Node::lifeToken() const { return owner_.lifeToken(); }

Vec3 Node::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Node::position(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quat Node::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Node::rotation(const Quat& q) {
  // World is parent times local, so the parent's inverse goes on the left; normalizing keeps
  // rounding errors from building up.
  localRotation_ = (parent_ ? Quat::Inverse(parent_->rotation()) * q : q).normalized();
}

Vec3 Node::lossyScale() const {
  return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Node::TransformPoint(const Vec3& local) const {
  // Scale, then rotate, then move: with scale 2, no rotation and position (5,0,0), the local point
  // (1,0,0) becomes (7,0,0).
  Vec3 p = localRotation_ * Vec3::Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the outermost parent inwards. An axis of zero scale yields 0 instead
// of a division by zero.
Vec3 Node::InverseTransformPoint(const Vec3& world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 v = Quat::Inverse(localRotation_) * (inParent - localPosition_);
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Node::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 dir = worldTarget - position();
  // A target within about a millionth of a unit gives no usable direction, so the rotation stays
  // as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  rotation(Quat::LookRotation(dir, worldUp));
}

void Node::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = Quat::Euler(eulerDegrees);
  if (space == Space::Self) {
    localRotation(localRotation_ * r);
  } else {
    rotation(r * rotation());
  }
}

void Node::Translate(const Vec3& delta, Space space) {
  position(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // Read before the links change, since these getters walk the current parent chain.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    position(worldPos);
    rotation(worldRot);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    // World scale 2 under a parent scale of 4 gives local 0.5; under a zero parent scale the world
    // value is stored as is.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
    localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
  }
  owner_.OnParentChanged();
}

// An empty path gives this node. Among children of the same name only the first is followed, so a
// path that exists only under the second returns null.
Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (Node* c : current->children_) {
      if (c->sceneObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(current);
}

// The walk starts at this node, so a node counts as a child of itself.
bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->parent_) {
    if (n == &ancestor) return true;
  }
  return false;
}

Node& Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

}  // namespace engine
