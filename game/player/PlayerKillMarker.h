#pragma once
// Marks where the camera looks from during the player's kill sequence; it only
// carries the node, set in the editor.

#include "engine/content/FieldSchema.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

class PlayerKillMarker : public engine::Component {
 public:
  static void Fields(engine::FieldSchema<PlayerKillMarker>& s) {
    s.Field("CameraKillMarker", &PlayerKillMarker::CameraKillMarker_);
  }

  const engine::Ref<engine::Node>& CameraKillMarker() const { return CameraKillMarker_; }
  void CameraKillMarker(engine::Ref<engine::Node> value) { CameraKillMarker_ = std::move(value); }

 private:
  engine::Ref<engine::Node> CameraKillMarker_;
};
