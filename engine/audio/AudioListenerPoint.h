#pragma once
// Where the game is heard from: put on the camera. Sources with a falloff grow
// quieter with their distance to the enabled listener point. (The listener's
// pause and volume are the engine's AudioListener's.)

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

namespace engine {

class AudioListenerPoint : public Component {
 public:
  static void Properties(PropertyDeclaration<AudioListenerPoint>&) {}

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
