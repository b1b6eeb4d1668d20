#pragma once
// Makes every component class of the engine and the game known to the content
// loader under its class name.

namespace engine {
class ComponentRegistry;
}

void RegisterGameComponents(engine::ComponentRegistry& registry);
