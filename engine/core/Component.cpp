/*
 * Forwards a component's calls to its owning object and that object's engine, so owner_, null at
 * construction, must be set before they are used.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Node& Component::node() const { return owner_->node(); }

const std::string& Component::name() const { return owner_->name(); }

void Component::enabled(bool value) {
  if (enabled_ == value) return;
  // Stored before the engine is told, so an OnEnable or OnDisable run from there already reads the
  // new state.
  enabled_ = value;
  owner_->engine().OnComponentEnabled(*this, value);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy() && !destroyed(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  return owner_->engine().routines().Start(*this, std::move(routine));
}

LiveComponents& Component::liveComponents() const { return owner_->engine().liveComponents(); }

void Component::StopAllRoutines() { owner_->engine().routines().StopAll(*this); }

}  // namespace engine
