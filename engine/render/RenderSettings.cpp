/*
 * Keeps one set of ambient light and fog values in a function's static, made on first use, and
 * these accessors read and write that set, so a change by one caller is seen by the others.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
struct Settings {
  Color ambient{0.35f, 0.35f, 0.35f, 1};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
};
Settings& S() {
  static Settings s;
  return s;
}
}  // namespace

const Color& RenderSettings::ambientLight() { return S().ambient; }
void RenderSettings::ambientLight(const Color& c) { S().ambient = c; }
bool RenderSettings::fog() { return S().fog; }
void RenderSettings::fog(bool on) { S().fog = on; }
const Color& RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::fogColor(const Color& c) { S().fogColor = c; }
float RenderSettings::fogStartDistance() { return S().fogStart; }
void RenderSettings::fogStartDistance(float d) { S().fogStart = d; }
float RenderSettings::fogEndDistance() { return S().fogEnd; }
void RenderSettings::fogEndDistance(float d) { S().fogEnd = d; }
// Assigns in place, so references handed out earlier stay valid and show the defaults.
void RenderSettings::Reset() { S() = Settings{}; }

}  // namespace engine
