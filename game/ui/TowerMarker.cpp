/*
 * Each frame, Update asks InDanger whether the tower needs attention, then Placement for a spot on
 * the screen's edge, and fades the group in or out by whether it got one. Placement turns the
 * tower's position into camera space and pixels, and EdgePoint, which reads no component state,
 * does the geometry. InDanger relies on the start time and last hit time that Start and its damage
 * handler record.
 */
#include "game/ui/TowerMarker.h"

#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/core/Game.h"
#include "game/titans/ProtectObjective.h"

std::optional<engine::Vec2> TowerMarker::EdgePoint(const engine::Vec3& view, const engine::Vec3& screen,
                                                   const engine::ScreenRect& inner) {
  const engine::Vec2 centre = inner.center();
  engine::Vec2 way;
  // The projected pixel is used only in front of the camera, as a perspective projection mirrors
  // points behind it.
  if (view.z > 0.0f) {
    const engine::Vec2 at{screen.x, screen.y};
    if (inner.Contains(at)) return std::nullopt;
    way = at - centre;
  } else {
    // The vertical part is never positive, so the marker stays in the lower half: view x 10, z -2
    // gives (10, -2), mostly sideways.
    way = {view.x, -std::fabs(view.z)};
  }
  if (way.x == 0.0f && way.y == 0.0f) way = {0.0f, -1.0f};  // at the camera itself: "behind you"
  const float inf = std::numeric_limits<float>::infinity();
  // The smaller factor reaches the nearer edge. With inner 800 by 400 and way (200, -400), the
  // factors are 2 and 0.5, so the offset is (100, -200), on the bottom edge. A zero component
  // gives infinity, leaving the other axis to decide.
  const float toSide = way.x != 0.0f ? inner.width() * 0.5f / std::fabs(way.x) : inf;
  const float toTopOrBottom = way.y != 0.0f ? inner.height() * 0.5f / std::fabs(way.y) : inf;
  return centre + way * std::min(toSide, toTopOrBottom);
}

void TowerMarker::Start() {
  startedAt_ = engine::Time::time();
  group_->alpha(0.0f);
  if (ProtectObjective* tower = ProtectObjective::instance.get()) {
    tower->onRecieveDamage.Subscribe(*this, [this] { struckAt_ = engine::Time::time(); });
  }
}

// Dereferences the tower without a check, so callers must test ProtectObjective::instance first,
// as Update does.
bool TowerMarker::InDanger() const {
  const float now = engine::Time::time();
  if (now - startedAt_ < introSeconds_) return true;
  if (struckAt_ && now - *struckAt_ < alertSeconds_) return true;
  if (!Game::HasInstance()) return false;
  engine::Vec3 tower = ProtectObjective::instance->node().position();
  // Heights are flattened on both sides, so only ground distance counts.
  tower.y = 0.0f;
  for (const engine::Ref<LevelTitan>& ref : Game::Instance().titans()) {
    const LevelTitan* titan = ref.get();
    if (!titan || titan->IsDead()) continue;
    engine::Vec3 at = titan->node().position();
    at.y = 0.0f;
    if (engine::Vec3::Distance(at, tower) < dangerDistance_) return true;
  }
  return false;
}

std::optional<engine::Vec2> TowerMarker::Placement(const engine::UiLayout& parent) const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  const engine::Vec3 aim = ProtectObjective::instance->node().position() + engine::Vec3::up() * aimHeight_;
  const engine::ScreenRect area = parent.screenRect();
  // Margins are in canvas units and the rectangle in pixels: 90 at scale 2 takes 180 pixels.
  const engine::ScreenRect inner{area.xMin + edgeMargin_ * parent.scale.x, area.yMin + bottomMargin_ * parent.scale.y,
                                 area.xMax - edgeMargin_ * parent.scale.x, area.yMax - topMargin_ * parent.scale.y};
  const engine::Vec3 view = camera->node().InverseTransformDirection(aim - camera->node().position());
  return EdgePoint(view, camera->WorldToScreenPoint(aim), inner);
}

void TowerMarker::Update() {
  std::optional<engine::Vec2> at;
  engine::RectTransform* rect = sceneObject().GetComponent<engine::RectTransform>();
  const engine::Node* parentNode = node().parent();
  engine::UiLayout parent;
  if (rect && parentNode && ProtectObjective::instance && InDanger()) {
    parent = engine::RectTransform::Resolve(*parentNode);
    at = Placement(parent);
  }
  showing_ = at.has_value();
  const float step = engine::Time::deltaTime() / fadeSeconds_;
  group_->alpha(group_->alpha() + (showing_ ? step : -step));
  // While it fades out it stays where it was last shown.
  if (!at) return;
  // Anchored at the parent's bottom-left corner, so its position is the point in the parent's units.
  const engine::ScreenRect area = parent.screenRect();
  rect->anchorMin({0, 0});
  rect->anchorMax({0, 0});
  rect->anchoredPosition({(at->x - area.xMin) / parent.scale.x, (at->y - area.yMin) / parent.scale.y});
}
