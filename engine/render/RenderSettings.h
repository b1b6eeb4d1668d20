#pragma once
// Scene-wide look: the sun's shadow, the sky, the hemisphere ambient light, the
// distance fog and how the view fits a portrait screen. The render module keeps one
// for the whole run, as the level skins set the look for the whole level; a scene's
// SceneRenderSettings writes it when the scene comes up. Every effect can be turned
// off on its own, so a slow device can drop what it cannot afford.

#include "engine/math/Color.h"

namespace engine {

struct RenderSettings {
  // The sun's shadow map: drawn from the sun over a square of `shadowDistance`
  // metres around what the main camera looks at.
  bool shadows = true;
  int shadowMapSize = 1024;
  float shadowDistance = 40.0f;
  float shadowStrength = 0.65f;  // 1: shadowed ground gets the ambient light alone

  // Ambient light from above (`ambientLight`) blending to `groundAmbient` from below;
  // without the hemisphere every face gets `ambientLight`.
  Color ambientLight{0.35f, 0.35f, 0.35f, 1};
  bool hemisphereAmbient = true;
  Color groundAmbient{0.22f, 0.2f, 0.18f, 1};

  // The sky: a gradient from the camera's background colour at the horizon up to
  // `skyColor` overhead; without it the camera clears to its background colour.
  bool sky = true;
  Color skyColor{0.12f, 0.24f, 0.5f, 1};

  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  // A camera's field of view is the vertical one. On a portrait screen the same
  // vertical angle leaves a keyhole of a view, and widening it far splays tall
  // pillars at the top and bottom; with this on, a portrait screen keeps at least
  // `portraitMinHorizontalFieldOfView` across, and the vertical angle that needs is
  // capped at `portraitMaxFieldOfView`.
  bool fitPortrait = true;
  float portraitMinHorizontalFieldOfView = 45.0f;
  float portraitMaxFieldOfView = 70.0f;
};

}  // namespace engine
