#pragma once
// Where the game is heard from: put on the camera. Sources with a falloff grow
// quieter with their distance to the enabled listener.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  static void Properties(PropertyDeclaration<AudioListener>&) {}

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
