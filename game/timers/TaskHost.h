#pragma once
// The hidden component that the timing utilities run their routines on. It lives
// in the scene that was active when it was first needed and dies with it, taking
// every pending delay, wait, loop and timeline along.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Zenko::Timers {

class TaskHost : public engine::Component {
 public:
  static constexpr const char* kObjectName = "RootTaskHost";

  // The current host; a new "RootTaskHost" object is made in the active scene when
  // there is none yet or the last one was destroyed (a single-mode load does that).
  static TaskHost& Instance();

 private:
  // A weak handle, so a host torn down with its scene reads as empty here.
  static inline engine::Ref<TaskHost> instance_;
};

}  // namespace Zenko::Timers
