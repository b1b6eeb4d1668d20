#pragma once
// The scene's sun: a directional light shining along its node's forward axis.
// The first enabled light lights the view; the ambient light comes from the render
// module's settings.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/core/LiveComponents.h"
#include "engine/math/Color.h"

namespace engine {

class Light : public Component {
 public:
  // The light the view uses: the running engine's first enabled one.
  static Light* main();
  const Color& color() const { return color_; }
  void color(const Color& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void intensity(float v) { intensity_ = v; }

  void OnEnable() override { liveComponents().Add(this); }
  void OnDisable() override { liveComponents().Remove(this); }

  static void Properties(PropertyDeclaration<Light>& s) {
    s.Add("color", &Light::color_).Add("intensity", &Light::intensity_);
  }

 private:
  Color color_ = Color::white();
  float intensity_ = 1.0f;
};

}  // namespace engine
