/*
 * Paints the camera on its own object once, at start, from the running level's palette, so a later
 * palette change is not picked up here.
 */
#include "game/presentation/LevelSkinSky.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/presentation/LevelSkin.h"

void LevelSkinSky::Start() {
  // Outside a skinned level the camera keeps the background it was given.
  if (!LevelSkin::instance || !LevelSkin::instance->palette()) return;
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Error("LevelSkinSky on '" + sceneObject().name() + "' has no camera to paint");
    return;
  }
  const engine::Color sky = LevelSkin::instance->palette()->skyColor;
  // A shade of 0.5 turns a channel of 0.8 into 0.4; alpha stays as the palette has it.
  camera->backgroundColor({sky.r * shade_, sky.g * shade_, sky.b * shade_, sky.a});
}
