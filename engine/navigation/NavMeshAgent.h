#pragma once
// An agent that walks its node over the navigation mesh to a destination: it speeds
// up at `acceleration` to `speed`, turns at `angularSpeed` (degrees per second) to
// face where it goes, steers round the other agents, and stops `stoppingDistance`
// short of the destination. The navigation module moves it once per frame while it
// is active and enabled.
//
// A destination off the mesh is replaced by the nearest point the agent can reach;
// an agent whose node is off the mesh logs it once and stays where it is.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {

class NavigationWorld;

class NavMeshAgent : public Component {
 public:
  ~NavMeshAgent() override;
  void OnEnable() override;
  void OnDisable() override;

  float speed() const { return speed_; }
  void speed(float value) { speed_ = value; }
  float angularSpeed() const { return angularSpeed_; }
  void angularSpeed(float value) { angularSpeed_ = value; }
  float acceleration() const { return acceleration_; }
  void acceleration(float value) { acceleration_ = value; }
  float stoppingDistance() const { return stoppingDistance_; }
  void stoppingDistance(float value) { stoppingDistance_ = value; }
  float radius() const { return radius_; }
  void radius(float value) { radius_ = value; }
  float height() const { return height_; }
  void height(float value) { height_ = value; }
  // Steering round the other agents (DetourCrowd's obstacle avoidance).
  bool avoidance() const { return avoidance_; }
  void avoidance(bool value) { avoidance_ = value; }

  // A stopped agent keeps its destination and path and walks on when resumed.
  bool isStopped() const { return isStopped_; }
  void isStopped(bool value) { isStopped_ = value; }

  // Asks for a path to `target`; it is planned in the next navigation update.
  void SetDestination(const Vec3& target);
  // Forgets the destination; the agent slows to a stop.
  void ResetPath();
  bool hasDestination() const { return hasDestination_; }
  // The destination as planned: the nearest reachable point to what was asked.
  const Vec3& destination() const { return destination_; }
  // The next corner of the path the agent steers to (its destination on the last
  // leg, its own position when it has nowhere to go).
  const Vec3& steeringTarget() const { return steeringTarget_; }
  const Vec3& velocity() const { return velocity_; }
  // Distance left along the straight line to the destination, 0 without one.
  float remainingDistance() const;
  // Whether the agent stands on the navigation mesh and is moved by it.
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  static void Properties(PropertyDeclaration<NavMeshAgent>& s) {
    s.Add("speed", &NavMeshAgent::speed_)
        .Add("angularSpeed", &NavMeshAgent::angularSpeed_)
        .Add("acceleration", &NavMeshAgent::acceleration_)
        .Add("stoppingDistance", &NavMeshAgent::stoppingDistance_)
        .Add("radius", &NavMeshAgent::radius_)
        .Add("height", &NavMeshAgent::height_)
        .Add("avoidance", &NavMeshAgent::avoidance_)
        .Add("isStopped", &NavMeshAgent::isStopped_);
  }

 private:
  friend class NavigationWorld;

  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool avoidance_ = true;
  bool isStopped_ = false;

  // Kept by the navigation module.
  NavigationWorld* world_ = nullptr;
  int crowdIndex_ = -1;
  bool offMeshLogged_ = false;
  bool hasDestination_ = false;
  bool destinationPending_ = false;  // asked for, not yet planned
  bool moving_ = false;              // the crowd has a move target for it
  unsigned long long destinationPoly_ = 0;
  Vec3 requested_;
  Vec3 destination_;
  Vec3 steeringTarget_;
  Vec3 velocity_;
};

}  // namespace engine
