#pragma once
// Marks where the camera looks from during the player's kill sequence; it only
// carries the node, set in the editor.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

class PlayerKillMarker : public engine::Component {
 public:
  static void Properties(engine::PropertyDeclaration<PlayerKillMarker>& s) {
    s.Add("CameraKillMarker", &PlayerKillMarker::CameraKillMarker_);
  }

  const engine::Ref<engine::Node>& CameraKillMarker() const { return CameraKillMarker_; }
  void CameraKillMarker(engine::Ref<engine::Node> value) { CameraKillMarker_ = std::move(value); }

 private:
  engine::Ref<engine::Node> CameraKillMarker_;
};
