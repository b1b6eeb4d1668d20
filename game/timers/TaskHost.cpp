#include "game/timers/TaskHost.h"

#include "engine/core/EngineView.h"

namespace Zenko::Timers {

TaskHost& TaskHost::Instance() {
  if (!instance_) {
    // Deliberately not kept across loads: the routines started during a level must
    // end with that level.
    engine::SceneObject& object = engine::EngineView::Current().CreateObject(kObjectName);
    instance_ = &object.AddComponent<TaskHost>();
  }
  return *instance_;
}

}  // namespace Zenko::Timers
