#include "game/ui/TapHereMessage.h"

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "game/player/PlayerController.h"

void TapHereMessage::Update() {
  if (!PlayerController::HasInstance()) return;
  const engine::Vec3 player = PlayerController::Instance().node().position();
  // Strictly closer: a distance of 0 never hides the hint.
  if (engine::Vec3::Distance(node().position(), player) < disappearDistance_) sceneObject().SetActive(false);
}
