/*
 * Checks the screen's aspect class once in Start and, only for a tablet shape, overwrites or
 * offsets the target's transform with the content's values.
 */
#include "game/presentation/IPadTransforms.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quat.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/AspectRatioManager.h"

void IPadTransforms::Start() {
  if (AspectRatioManager::GetAspectRatio(engine::Screen::Of(sceneObject().engine())) != AspectType::IPad) return;
  engine::Node& t = *target();
  if (move_) {
    // With position (0, 2, 0), an additive move lifts a node from height 3 to 5; a plain one puts
    // it at height 2.
    t.position(additiveMove_ ? t.position() + position_ : position_);
  } else if (localMove_) {
    t.localPosition(additiveMove_ ? t.localPosition() + position_ : position_);
  }
  if (rotate_) t.rotation(engine::Quat::Euler(rotation_));
  if (scale_) t.localScale(scaling_);
  // Re-anchoring comes last, so a target without a layout rectangle still keeps the changes made
  // above.
  if (anchoredPosition_) {
    engine::RectTransform* rect = t.sceneObject().GetComponent<engine::RectTransform>();
    if (!rect) {
      engine::Log::Error("IPadTransforms on '" + sceneObject().name() + "': '" + t.sceneObject().name() +
                         "' has no layout rectangle to re-anchor");
      return;
    }
    rect->anchoredPosition({anchoredPositionValue_.x, anchoredPositionValue_.y});
  }
}
