#pragma once
// A hint placed in a level ("tap here"): it hides itself for good once the
// player comes closer to it than `disappearDistance`. Hidden, it runs no more
// frames, so it stays hidden until its scene loads again.

#include "engine/content/PropertyTable.h"
#include "engine/core/EngineView.h"

class TapHereMessage : public engine::Component {
 public:
  float disappearDistance() const { return disappearDistance_; }

  void Update() override;

  static void Properties(engine::PropertyDeclaration<TapHereMessage>& p) {
    p.Add("disappearDistance", &TapHereMessage::disappearDistance_).AtLeast(0);
  }

 private:
  float disappearDistance_ = 0.0f;
};
