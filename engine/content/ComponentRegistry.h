#pragma once
// Maps the component type names used in content to the classes that implement
// them, with each class's field schema.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/content/FieldSchema.h"
#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(Component&, const Json&, ReadContext&)> read;
  };

  template <class T>
  void Register(const std::string& name) {
    entries_[name] = Entry{name, [] { return std::make_unique<T>(); },
                           [](Component& c, const Json& fields, ReadContext& ctx) {
                             if constexpr (HasProperties<T>) {
                               PropertiesOf<T>().ReadObject(&static_cast<T&>(c), fields, ctx, {"type"});
                             } else {
                               SchemaOf<T>().ReadObject(static_cast<T&>(c), fields, ctx, {"type"});
                             }
                           }};
  }
  const Entry* Find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
  }
  size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
