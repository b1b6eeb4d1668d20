#pragma once
// Links this object's rigid body to `connectedBody` (ragdoll limbs, chains). The
// anchor and axes are in this body's local space; the joint is made once both
// bodies are in the world and goes away with either of them.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct JointState;
}

class Joint : public Component {
 public:
  enum class Kind {
    Fixed,      // no relative motion
    Hinge,      // turns about `axis` between lowAngle and highAngle
    ConeTwist,  // swings inside a cone (swing1 about `swingAxis`, swing2 about the third axis) and twists about `axis`
    Point,      // a ball joint without limits
  };
  friend constexpr auto EnumNamesOf(Kind) {
    return engine::EnumNames<Kind>(
        {{"Fixed", Kind::Fixed}, {"Hinge", Kind::Hinge}, {"ConeTwist", Kind::ConeTwist}, {"Point", Kind::Point}});
  }

  Joint();
  ~Joint() override;

  Kind kind() const { return kind_; }
  void kind(Kind value);
  const Ref<RigidBody>& connectedBody() const { return connectedBody_; }
  void connectedBody(Ref<RigidBody> value);
  const Vec3& anchor() const { return anchor_; }
  void anchor(const Vec3& value);
  const Vec3& axis() const { return axis_; }
  void axis(const Vec3& value);
  const Vec3& swingAxis() const { return swingAxis_; }
  void swingAxis(const Vec3& value);
  // True while the joint holds the two bodies together in the world.
  bool connected() const { return state_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  static void Properties(PropertyDeclaration<Joint>& s) {
    s.Add("kind", &Joint::kind_)
        .Add("connectedBody", &Joint::connectedBody_)
        .Add("anchor", &Joint::anchor_)
        .Add("axis", &Joint::axis_)
        .Add("swingAxis", &Joint::swingAxis_)
        .Add("lowAngle", &Joint::lowAngle_)
        .Add("highAngle", &Joint::highAngle_)
        .Add("swing1", &Joint::swing1_)
        .Add("swing2", &Joint::swing2_)
        .Add("twist", &Joint::twist_)
        .Add("enableCollision", &Joint::enableCollision_);
  }

  // Limits in degrees, about the joint's rest pose: the two bodies' placing when the
  // joint first connected. Set them before the joint connects.
  float lowAngle() const { return lowAngle_; }
  void lowAngle(float value) { lowAngle_ = value; }
  float highAngle() const { return highAngle_; }
  void highAngle(float value) { highAngle_ = value; }
  float swing1() const { return swing1_; }
  void swing1(float value) { swing1_ = value; }
  float swing2() const { return swing2_; }
  void swing2(float value) { swing2_ = value; }
  float twist() const { return twist_; }
  void twist(float value) { twist_ = value; }
  // Whether the two linked bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void enableCollision(bool value) { enableCollision_ = value; }

 private:
  float lowAngle_ = -45.0f;
  float highAngle_ = 45.0f;
  float swing1_ = 30.0f;
  float swing2_ = 30.0f;
  float twist_ = 20.0f;
  bool enableCollision_ = false;

  friend class PhysicsWorld;
  // Forgets the rest pose and connects again (the joint itself changed).
  void Reconnect();

  Kind kind_ = Kind::ConeTwist;
  Ref<RigidBody> connectedBody_;
  Vec3 anchor_;
  Vec3 axis_ = Vec3::right();
  Vec3 swingAxis_ = Vec3::up();
  PhysicsWorld* world_ = nullptr;
  detail::JointState* state_ = nullptr;
  bool pending_ = false;
  // The joint's frame in the connected body's node space, taken when the joint first
  // connected. Kept while colliders or bodies come and go (a ragdoll switching its
  // bones), so the joint reconnects to its rest pose and limits, not to where the
  // bodies happen to be.
  bool hasRest_ = false;
  Vec3 restPositionInConnected_;
  Quat restRotationInConnected_;
};

}  // namespace engine
