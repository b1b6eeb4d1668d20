/*
 * Builds the snapshot in one pass over the engine's components, merging table properties and
 * OnProbe output into one JSON object per class name.
 */
#include "engine/content/StateProbe.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Probe.h"
#include "engine/core/TypeName.h"

namespace engine {

nlohmann::json CollectProbe(Engine& engine, const ComponentRegistry& registry) {
  nlohmann::json out = nlohmann::json::object();
  nlohmann::json scenes = nlohmann::json::array();
  for (Scene* s : engine.loadedScenes()) {
    if (!s->name().empty() && s->name() != "DontDestroyOnLoad") scenes.push_back(s->name());
  }
  out["loadedScenes"] = scenes;
  out["activeScene"] = engine.activeScene().name();
  for (Component* c : engine.components()) {
    // Only the object's state counts: a disabled component on an active object is still recorded.
    if (c->destroyed() || !c->sceneObject().activeInHierarchy()) continue;
    const ComponentRegistry::Entry* entry = registry.Find(*c);
    const std::string name = entry ? entry->name : UnqualifiedName(Demangle(typeid(*c).name()));
    // A component that wrote no fields has not claimed the name, so a later one of its class can
    // still fill it.
    if (out.contains(name)) continue;
    nlohmann::json fields = nlohmann::json::object();
    if (entry) entry->properties->WriteProbe(entry->Object(*c), fields);
    ProbeWriter writer(fields);
    c->OnProbe(writer);
    if (!fields.empty()) out[name] = fields;
  }
  return out;
}

}  // namespace engine
