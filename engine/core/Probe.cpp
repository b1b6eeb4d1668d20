/*
 * Gathers a JSON snapshot of the loaded scenes, the active scene and whatever fields active
 * components write through OnProbe.
 */
#include "engine/core/Probe.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"

namespace engine {

nlohmann::json CollectProbe(Engine& engine) {
  nlohmann::json out = nlohmann::json::object();
  nlohmann::json scenes = nlohmann::json::array();
  for (Scene* s : engine.loadedScenes()) {
    if (!s->name().empty() && s->name() != "DontDestroyOnLoad") scenes.push_back(s->name());
  }
  out["loadedScenes"] = scenes;
  out["activeScene"] = engine.activeScene().name();
  for (Component* c : engine.components()) {
    if (c->destroyed() || !c->sceneObject().activeInHierarchy()) continue;
    nlohmann::json fields = nlohmann::json::object();
    ProbeWriter writer(fields);
    c->OnProbe(writer);
    if (fields.empty()) continue;
    const std::string name = Demangle(typeid(*c).name());
    // Entries are keyed by type, so the first component of a type to write a field is kept and
    // later ones are dropped.
    if (!out.contains(name)) out[name] = fields;
  }
  return out;
}

}  // namespace engine
