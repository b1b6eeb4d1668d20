#pragma once
// The tower is behind the player at the start of every level and out of sight
// for most of the fight, so its bar alone does not say where the danger is. While
// the tower is off the screen and in danger (just struck, a Titan near it, or the
// first seconds of play) this marker sits on the screen's edge on the way to it,
// fading in and out.

#include <optional>

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/math/Vec3.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

class TowerMarker : public engine::Component {
 public:
  // Where on `inner` (the screen less its margins, pixels) the marker of a point
  // goes: on its edge, along the way from its centre to the point. `view` is the
  // point in the camera's frame (x right, y up, z forward) and `screen` the point
  // projected to pixels. None while the point is in front of the camera and inside
  // `inner`. A point behind the camera shows along the bottom edge, toward the
  // side the player has to turn to, reaching a side edge as the point comes level.
  static std::optional<engine::Vec2> EdgePoint(const engine::Vec3& view, const engine::Vec3& screen,
                                               const engine::ScreenRect& inner);

  bool showing() const { return showing_; }

  void Start() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<TowerMarker>& p) {
    p.Add("group", &TowerMarker::group_)
        .Add("edgeMargin", &TowerMarker::edgeMargin_)
        .AtLeast(0)
        .Add("topMargin", &TowerMarker::topMargin_)
        .AtLeast(0)
        .Add("bottomMargin", &TowerMarker::bottomMargin_)
        .AtLeast(0)
        .Add("aimHeight", &TowerMarker::aimHeight_)
        .Add("alertSeconds", &TowerMarker::alertSeconds_)
        .AtLeast(0)
        .Add("introSeconds", &TowerMarker::introSeconds_)
        .AtLeast(0)
        .Add("dangerDistance", &TowerMarker::dangerDistance_)
        .AtLeast(0)
        .Add("fadeSeconds", &TowerMarker::fadeSeconds_)
        .Above(0)
        .Add<bool>("showing", &TowerMarker::showing)
        .Probe()
        .Check([](const TowerMarker& m) -> std::string { return m.group_ ? "" : "group must be set"; });
  }

 private:
  bool InDanger() const;
  // The screen point the marker should sit on now, or none when the tower is in sight.
  std::optional<engine::Vec2> Placement(const engine::UiLayout& parent) const;

  engine::Ref<engine::CanvasGroup> group_;
  // Kept free at the screen's sides, under the HUD at the top and above the hint
  // at the bottom, in canvas units.
  float edgeMargin_ = 90.0f;
  float topMargin_ = 340.0f;
  float bottomMargin_ = 340.0f;
  // How far above the tower's foot the marker aims, world units.
  float aimHeight_ = 8.0f;
  float alertSeconds_ = 4.0f;
  float introSeconds_ = 3.0f;
  float dangerDistance_ = 45.0f;
  float fadeSeconds_ = 0.25f;

  float startedAt_ = 0.0f;
  std::optional<float> struckAt_;
  bool showing_ = false;
};
