#pragma once
// What the game asks of a device's GPU: anti-aliased edges on the window, where
// their samples are held, and the size of the sun's shadow map. Content says it once, in settings/graphics.json; a
// scene's SceneRenderSettings says how its shadows look, not what they cost.
//
// Both hold memory for as long as the game runs, whatever is on screen: the window's
// samples are colour and depth for each sample of each pixel (about 4 MB a sample on
// a 540x960 window), and a shadow map is 4 bytes a texel (4 MB at 1024, 16 MB at
// 2048).

#include <string>

#include "engine/content/ContentJson.h"

namespace engine {

class ContentLibrary;

struct GraphicsSettings {
  static constexpr const char* kFile = "settings/graphics.json";

  // Samples per pixel of the window; 0 or 1: none.
  int multisamples = 2;
  // True: the window's own frame buffer holds the samples, which a phone's tiled GPU
  // resolves on the chip. False: the renderer draws into an off-screen target that
  // holds them and resolves it into a plain window at the end of each frame. On
  // Mesa's software renderer that shows the same pixels, adds about a fifth of what a
  // multisampled window adds to the start, holds 2 MB less and draws a frame about a
  // tenth sooner. A browser's canvas always holds its own.
  bool multisampledWindow = true;
  // Texels across the sun's shadow map.
  int shadowMapSize = 1024;
};

// Reads a settings file's text. Throws ContentError naming the file and the field:
// not JSON, an unknown field, a wrong type, a value out of range.
GraphicsSettings ParseGraphicsSettings(const std::string& jsonText, const std::string& file);
// The same, from the file's JSON already read.
GraphicsSettings ReadGraphicsSettings(const Json& json, const std::string& file);
// The content's settings/graphics.json, or the defaults when it has none.
GraphicsSettings LoadGraphicsSettings(ContentLibrary& content);

}  // namespace engine
