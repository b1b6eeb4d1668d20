#pragma once
// The enabled, active components of one type, kept by the components themselves in
// OnEnable/OnDisable, so the renderer walks a short list instead of every component.

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class LiveComponents {
 public:
  static std::vector<T*>& items() {
    static std::vector<T*> list;
    return list;
  }
  static void Add(T* t) {
    auto& l = items();
    if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
  }
  static void Remove(T* t) {
    auto& l = items();
    l.erase(std::remove(l.begin(), l.end(), t), l.end());
  }
};

}  // namespace engine
