#pragma once
// The scene's sun: a directional light shining along its node's forward axis.
// The first enabled light lights the view; the ambient light comes from the render
// module's settings.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/LiveComponents.h"

namespace engine {

class Light : public Component {
 public:
  // The light the view uses: the first enabled one.
  static Light* main() {
    for (Light* l : LiveComponents<Light>::items()) {
      if (!l->destroyed() && l->isActiveAndEnabled()) return l;
    }
    return nullptr;
  }
  const Color& color() const { return color_; }
  void color(const Color& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void intensity(float v) { intensity_ = v; }

  void OnEnable() override { LiveComponents<Light>::Add(this); }
  void OnDisable() override { LiveComponents<Light>::Remove(this); }

  static void Properties(PropertyDeclaration<Light>& s) {
    s.Add("color", &Light::color_).Add("intensity", &Light::intensity_);
  }

 private:
  Color color_ = Color::white();
  float intensity_ = 1.0f;
};

}  // namespace engine
