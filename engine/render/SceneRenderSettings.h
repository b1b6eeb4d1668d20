/*
 * Declares a component that carries a scene's look from content to the renderer. Its fields start
 * at the defaults of RenderSettings, Properties lets content replace them by name, and Awake
 * copies the result out. The content has to be read before Awake for its values to count.
 */
#pragma once
// Puts a scene's ambient light and fog into the render module's settings when the
// scene comes up, so content sets them beside the objects they light. What shadows
// cost (their map's size) is the game's graphics setting, not a scene's.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class SceneRenderSettings : public Component {
 public:
  void Awake() override;

  // Shadow strength takes 0 to 1 with both ends included, while the shadow distance must be
  // greater than 0. The two field of view limits stop at 170 degrees, short of 180, where the
  // tangent of half the angle has no finite value.
  static void Properties(PropertyDeclaration<SceneRenderSettings>& s) {
    s.Add("shadows", &SceneRenderSettings::shadows_)
        .Add("shadowDistance", &SceneRenderSettings::shadowDistance_).Above(0)
        .Add("shadowStrength", &SceneRenderSettings::shadowStrength_).AtLeast(0).AtMost(1)
        .Add("ambientLight", &SceneRenderSettings::ambientLight_)
        .Add("hemisphereAmbient", &SceneRenderSettings::hemisphereAmbient_)
        .Add("groundAmbient", &SceneRenderSettings::groundAmbient_)
        .Add("sky", &SceneRenderSettings::sky_)
        .Add("skyColor", &SceneRenderSettings::skyColor_)
        .Add("fog", &SceneRenderSettings::fog_)
        .Add("fogColor", &SceneRenderSettings::fogColor_)
        .Add("fogStartDistance", &SceneRenderSettings::fogStartDistance_)
        .Add("fogEndDistance", &SceneRenderSettings::fogEndDistance_)
        .Add("fitPortrait", &SceneRenderSettings::fitPortrait_)
        .Add("portraitMinHorizontalFieldOfView", &SceneRenderSettings::portraitMinHorizontalFieldOfView_).Above(0).AtMost(170)
        .Add("portraitMaxFieldOfView", &SceneRenderSettings::portraitMaxFieldOfView_).Above(0).AtMost(170);
  }

 private:
  // Taken from the initialisers in RenderSettings, so a default changed there changes here as
  // well. As Awake writes the fields whether or not content set them, a scene that leaves one out
  // gets the default and not the value of the scene before.
  static constexpr RenderSettings kDefaults{};
  bool shadows_ = kDefaults.shadows;
  float shadowDistance_ = kDefaults.shadowDistance;
  float shadowStrength_ = kDefaults.shadowStrength;
  Color ambientLight_ = kDefaults.ambientLight;
  bool hemisphereAmbient_ = kDefaults.hemisphereAmbient;
  Color groundAmbient_ = kDefaults.groundAmbient;
  bool sky_ = kDefaults.sky;
  Color skyColor_ = kDefaults.skyColor;
  bool fog_ = kDefaults.fog;
  Color fogColor_ = kDefaults.fogColor;
  float fogStartDistance_ = kDefaults.fogStartDistance;
  float fogEndDistance_ = kDefaults.fogEndDistance;
  bool fitPortrait_ = kDefaults.fitPortrait;
  float portraitMinHorizontalFieldOfView_ = kDefaults.portraitMinHorizontalFieldOfView;
  float portraitMaxFieldOfView_ = kDefaults.portraitMaxFieldOfView;
};

}  // namespace engine
