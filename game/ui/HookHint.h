#pragma once
// The level's first lesson, "tap a block to swing to it". It fades in as play
// starts and fades out for good at the player's first hook: once the player has
// swung, the line is only clutter over the fight. A player past `lastLevel`
// knows the hook and never sees it.

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"
#include "engine/ui/CanvasGroup.h"

class HookHint : public engine::Component {
 public:
  bool hooked() const { return hooked_; }

  void Start() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<HookHint>& p) {
    p.Add("group", &HookHint::group_)
        .Add("lastLevel", &HookHint::lastLevel_)
        .AtLeast(0)
        .Add("fadeSeconds", &HookHint::fadeSeconds_)
        .Above(0)
        .Check([](const HookHint& h) -> std::string { return h.group_ ? "" : "group must be set"; });
  }

 private:
  engine::Ref<engine::CanvasGroup> group_;
  int lastLevel_ = 2;
  float fadeSeconds_ = 0.4f;
  bool hooked_ = false;
};
