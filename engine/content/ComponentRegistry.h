#pragma once
// Maps the component type names used in content to the classes that implement
// them, with each class's property table. A class is registered under its own
// name ("Camera" for engine::Camera).

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

namespace engine {

// A class's name without its namespaces: "engine::Camera" is "Camera".
std::string UnqualifiedName(const std::string& demangled);

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::unique_ptr<Component> (*make)();
    const PropertyTable* properties;
    // The component as the object its table is about.
    void* (*object)(Component&);
    // Whether a component is of this class (or derives from it).
    bool (*isA)(const Component&);

    const void* Object(const Component& c) const { return object(const_cast<Component&>(c)); }
    // Reads the component's content fields through the table; its checks wait
    // until the build's objects exist.
    void read(Component& c, const Json& fields, ReadContext& ctx) const {
      properties->ReadComponent(object(c), fields, ctx);
    }
  };

  template <class T>
  void Register() {
    const std::string name = UnqualifiedName(TypeName<T>());
    const Entry& entry = entries_[name] =
        Entry{name, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }, &PropertiesOf<T>(),
              [](Component& c) -> void* { return static_cast<T*>(&c); },
              [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
    byType_[std::type_index(typeid(T))] = &entry;
  }
  const Entry* Find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
  }
  // The entry of the component's own class; null when it was never registered.
  const Entry* Find(const Component& component) const {
    auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? nullptr : it->second;
  }
  size_t size() const { return entries_.size(); }

 private:
  // Entries never move once made: byType_ points into this map.
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::type_index, const Entry*> byType_;
};

}  // namespace engine
