#pragma once
// The enabled, active components of the types that renderers and the UI walk every
// frame (cameras, lights, mesh renderers, canvases, ...), one list per type, owned by
// the engine. Those components list themselves in OnEnable and leave in OnDisable, so
// a frame walks a short list instead of every component.

#include <algorithm>
#include <memory>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class LiveComponents {
 public:
  template <class T>
  void Add(T* component) {
    std::vector<T*>& list = ListOf<T>();
    if (std::find(list.begin(), list.end(), component) == list.end()) list.push_back(component);
  }
  template <class T>
  void Remove(T* component) {
    const auto it = lists_.find(typeid(T));
    if (it == lists_.end()) return;
    std::vector<T*>& list = static_cast<TypedList<T>&>(*it->second).items;
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
  }
  // In the order they were enabled; empty when no T was ever listed.
  template <class T>
  std::span<T* const> items() const {
    const auto it = lists_.find(typeid(T));
    if (it == lists_.end()) return {};
    return static_cast<const TypedList<T>&>(*it->second).items;
  }

 private:
  struct List {
    virtual ~List() = default;
  };
  template <class T>
  struct TypedList : List {
    std::vector<T*> items;
  };
  template <class T>
  std::vector<T*>& ListOf() {
    std::unique_ptr<List>& slot = lists_[typeid(T)];
    if (!slot) slot = std::make_unique<TypedList<T>>();
    return static_cast<TypedList<T>&>(*slot).items;
  }

  std::unordered_map<std::type_index, std::unique_ptr<List>> lists_;
};

}  // namespace engine
