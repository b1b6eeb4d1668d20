/*
 * Turns settings JSON, from text or from the content library, into a GraphicsSettings; both routes
 * end in ReadGraphicsSettings and so share its checks. Reading starts from the struct's defaults
 * and overwrites a field for each key present, so a file may name just some settings. The first
 * bad key or value throws, and no half-read settings reach the caller.
 */
#include "engine/render/GraphicsSettings.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/FieldReader.h"

namespace engine {
namespace {

constexpr int kMaxMultisamples = 16;
constexpr int kMinShadowMapSize = 64;
constexpr int kMaxShadowMapSize = 4096;

// Both bounds are inclusive: for multisamples 16 passes and 17 fails. The check follows the read,
// so `out` already holds the bad value when this throws.
void ReadInRange(int& out, const Json& j, ReadContext& ctx, int low, int high) {
  FieldReader<int>::Read(out, j, ctx);
  if (out < low || out > high) {
    ctx.Fail(std::to_string(out) + " is out of range: from " + std::to_string(low) + " to " + std::to_string(high));
  }
}

}  // namespace

GraphicsSettings ReadGraphicsSettings(const Json& j, const std::string& file) {
  ReadContext ctx;
  ctx.where.file = file;
  if (!j.is_object()) ctx.Fail("expected an object of graphics settings");
  GraphicsSettings out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Set before the value is read, so a failure below names this key.
    ctx.where.field = it.key();
    if (it.key() == "multisamples") {
      ReadInRange(out.multisamples, it.value(), ctx, 0, kMaxMultisamples);
    } else if (it.key() == "multisampledWindow") {
      FieldReader<bool>::Read(out.multisampledWindow, it.value(), ctx);
    } else if (it.key() == "shadowMapSize") {
      ReadInRange(out.shadowMapSize, it.value(), ctx, kMinShadowMapSize, kMaxShadowMapSize);
    } else {
      ctx.Fail("unknown graphics setting");
    }
  }
  return out;
}

GraphicsSettings ParseGraphicsSettings(const std::string& jsonText, const std::string& file) {
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const Json::parse_error& e) {
    ReadContext ctx;
    ctx.where.file = file;
    ctx.Fail(std::string("not valid JSON: ") + e.what());
  }
  return ReadGraphicsSettings(j, file);
}

GraphicsSettings LoadGraphicsSettings(ContentLibrary& content) {
  if (!content.Exists(GraphicsSettings::kFile)) return {};
  // The library has read the file already.
  return ReadGraphicsSettings(content.File(GraphicsSettings::kFile),
                              (content.root() / GraphicsSettings::kFile).string());
}

}  // namespace engine
