#pragma once
// The two-instances error of one-instance components, for those that keep no slot of
// their own (the root and the scene flow): the newcomer finds the other one alive.

#include <string>
#include <vector>

#include "engine/core/EngineView.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

template <class T>
std::string TwoInstancesMessage() {
  return "There are two instances of " + engine::TypeName<T>() + "!";
}

// True, with the error logged, when another live T is active beside `self`.
template <class T>
bool ReportIfSecondInstance(const T& self) {
  std::vector<T*> all;
  engine::EngineView::Current().FindObjectsOfType(all);
  for (const T* other : all) {
    if (other != &self) {
      engine::Log::Error(TwoInstancesMessage<T>());
      return true;
    }
  }
  return false;
}
