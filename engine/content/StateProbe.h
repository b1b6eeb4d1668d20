#pragma once
// A snapshot of the game's state for the trace: the loaded scenes, and under
// each active component's registered class name the properties its table marks
// "probe" plus whatever the component adds in OnProbe (the first component of
// a class wins).

#include <nlohmann/json.hpp>

namespace engine {

class ComponentRegistry;
class Engine;

nlohmann::json CollectProbe(Engine& engine, const ComponentRegistry& registry);

}  // namespace engine
