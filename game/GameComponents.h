#pragma once
// Makes every component class of the engine and the game known to the content
// loader under its class name.

#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
}

void RegisterGameComponents(engine::ComponentRegistry& registry);

// The scenes and templates the game loads by name from code, so start-up can
// refuse content that lacks one instead of failing on the way there.
struct RequiredContent {
  std::vector<std::string> scenes;
  std::vector<std::string> templates;
};
RequiredContent GameRequiredContent();
