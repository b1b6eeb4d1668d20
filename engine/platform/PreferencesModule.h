#pragma once
// Puts a preferences store into the engine, where Preferences::Current() finds it:
// the app's store on file, or one of its own in memory (a run or a test that keeps
// nothing).

#include <memory>

#include "engine/core/EngineModule.h"
#include "engine/platform/Preferences.h"

namespace engine {

class PreferencesModule : public EngineModule {
 public:
  PreferencesModule() : owned_(std::make_unique<Preferences>()), store_(owned_.get()) {}
  // `store` stays the caller's and outlives the engine.
  explicit PreferencesModule(Preferences& store) : store_(&store) {}

  Preferences& store() const { return *store_; }
  // Switches to another store of the caller's (a test's file).
  void store(Preferences& other) {
    store_ = &other;
    owned_.reset();
  }

 private:
  std::unique_ptr<Preferences> owned_;
  Preferences* store_;
};

}  // namespace engine
