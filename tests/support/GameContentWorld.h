#pragma once
// The game's committed content folder in a running engine with physics, silent
// sound, the game's components and the glTF importer, and a solid ground of `groundSize` square
// whose top is at y = 0: for tests of what the content itself builds.

#include <memory>

#include "engine/audio/AudioModule.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/GameContentLibrary.h"

namespace testing_support {

class GameContentWorld {
 public:
  explicit GameContentWorld(float groundSize) {
    auto library = GameContentLibrary(registry_);
    library_ = library.get();
    library_->LoadLayers(engine_.layers());
    engine_.factory(std::move(library));
    physics_ = &engine::PhysicsWorld::AddTo(engine_);
    engine_.AddModule(std::make_unique<engine::AudioModule>());  // no device: sources play silently
    auto& ground = engine_.CreateObject("Ground");
    ground.layer(engine::Layers::NameToLayer("Solid"));
    ground.node().position(engine::Vec3(0, -1, 0));
    ground.AddComponent<engine::BoxCollider>().size(engine::Vec3(groundSize, 2, groundSize));
  }

  engine::Engine& engine() { return engine_; }
  engine::ContentLibrary& library() { return *library_; }
  engine::PhysicsWorld& physics() { return *physics_; }

 private:
  engine::ComponentRegistry registry_;
  engine::Engine engine_;
  engine::ContentLibrary* library_ = nullptr;
  engine::PhysicsWorld* physics_ = nullptr;
};

}  // namespace testing_support
