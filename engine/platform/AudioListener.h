#pragma once
// The engine's one audio listener: everything the game plays is heard through it,
// so pausing it silences the whole game (an ad covering the screen) and its
// volume scales the whole mix. The app adds it to the engine at start-up.

#include <algorithm>

#include "engine/core/EngineModule.h"

namespace engine {

class Engine;

class AudioListener : public EngineModule {
 public:
  bool pause() const { return pause_; }
  void pause(bool value) { pause_ = value; }
  // 0 (silent) to 1 (as recorded).
  float volume() const { return volume_; }
  void volume(float value) { volume_ = std::clamp(value, 0.0f, 1.0f); }

  // The listener of `engine`; null when it has none (a tool or a test without sound).
  static AudioListener* Of(const Engine& engine);
  // The running engine's listener; null when none runs or it has none.
  static AudioListener* Current();

 private:
  bool pause_ = false;
  float volume_ = 1.0f;
};

}  // namespace engine
