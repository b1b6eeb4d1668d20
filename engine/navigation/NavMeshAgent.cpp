/*
 * Ties an agent to the navigation world while it is enabled and records destination requests,
 * leaving planning and movement to the world's update.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

NavMeshAgent::~NavMeshAgent() {
  if (world_) world_->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
  steeringTarget_ = node().position();
  if (NavigationWorld* w = NavigationWorld::Of(sceneObject().engine())) w->Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (world_) world_->Unregister(*this);
  velocity_ = Vec3::zero();
}

void NavMeshAgent::SetDestination(const Vec3& target) {
  requested_ = target;
  hasDestination_ = true;
  destinationPending_ = true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  destinationPending_ = false;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  // Until a new request is planned, destination_ may still hold the previous one, so the distance
  // is measured to the requested point.
  return Vec3::Distance(node().position(), destinationPending_ ? requested_ : destination_);
}

}  // namespace engine
