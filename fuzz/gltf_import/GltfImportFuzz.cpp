// Any bytes as a model file: the importer reads them and builds what it made, or
// refuses them with a ContentError; nothing else escapes, crashes or reads past a
// buffer. The corpus starts from a skinned, animated strip as .glb and .gltf.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/animation/AnimationComponents.h"
#include "engine/assets/GltfImporter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderComponents.h"

namespace {

const engine::ComponentRegistry& Registry() {
  static const engine::ComponentRegistry registry = [] {
    engine::ComponentRegistry r;
    engine::RegisterRenderComponents(r);
    engine::RegisterAnimationComponents(r);
    return r;
  }();
  return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  engine::LogCapture quiet;
  std::shared_ptr<engine::ModelAsset> model;
  try {
    model = engine::GltfImporter::Read(bytes, "fuzz.glb", Registry());
  } catch (const engine::ContentError&) {
    return 0;
  }
  engine::Engine engine;
  engine.BuildAndDiscard([&](engine::Scene& scene) {
    engine::SceneObject& root = engine.CreateObject("Model", &scene);
    std::vector<engine::SceneObject*> made;
    model->Build(engine, root, scene, made);
  });
  return 0;
}
