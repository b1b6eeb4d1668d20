#pragma once
// Boots a scene that content must refuse, and hands back what the refusal says.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentError.h"
#include "tests/support/TestWorld.h"

namespace animation_test {

// The content error that booting `scene` raises; empty, and a failure, when it loads.
inline std::string BootFault(testing_support::TestWorld& world, const std::string& scene) {
  try {
    world.engine().Boot(scene);
  } catch (const engine::ContentError& e) {
    return e.what();
  }
  ADD_FAILURE() << "loaded";
  return {};
}

}  // namespace animation_test
