#pragma once
// Gives a camera other than the follow camera (the tower's view, the win and lose
// rigs, made while the level runs) the horizon of the level's palette, so the sky
// and the fog do not jump when the view changes. `shade` darkens it, for a gloomy
// view of a lost level.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

class LevelSkinSky : public engine::Component {
 public:
  float shade() const { return shade_; }

  void Start() override;

  static void Properties(engine::PropertyDeclaration<LevelSkinSky>& s) {
    s.Add("shade", &LevelSkinSky::shade_).AtLeast(0).AtMost(1);
  }

 private:
  float shade_ = 1.0f;
};
