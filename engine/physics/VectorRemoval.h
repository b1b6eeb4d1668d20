#pragma once
// Constant-time removal from the physics world's unordered lists: the last element
// takes the freed place.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine::detail {

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) {
    *it = v.back();
    v.pop_back();
  }
}

// Removes the element of `v` that owns `item` and hands it over (null when none does).
template <class T>
std::unique_ptr<T> TakeOwned(std::vector<std::unique_ptr<T>>& v, const T* item) {
  for (auto& p : v) {
    if (p.get() == item) {
      std::unique_ptr<T> taken = std::move(p);
      p = std::move(v.back());
      v.pop_back();
      return taken;
    }
  }
  return nullptr;
}

// Removes, and so destroys, the element of `v` that owns `item`.
template <class T>
void EraseOwned(std::vector<std::unique_ptr<T>>& v, const T* item) {
  TakeOwned(v, item);
}

// Removes v[i] by moving the last element into its place; `moved` learns its new index.
template <class T, class F>
void SwapRemove(std::vector<T>& v, size_t i, F&& moved) {
  if (i + 1 != v.size()) {
    v[i] = std::move(v.back());
    moved(v[i], i);
  }
  v.pop_back();
}

}  // namespace engine::detail
