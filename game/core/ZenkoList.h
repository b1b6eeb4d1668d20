#pragma once
// A list with a uniform random pick through the engine's random source.

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/TypeName.h"
#include "game/core/InvalidOperationError.h"

template <class T>
class ZenkoList {
 public:
  std::vector<T> elements;

  ZenkoList() = default;
  explicit ZenkoList(std::vector<T> items) : elements(std::move(items)) {}
  ZenkoList(std::initializer_list<T> items) : elements(items) {}

  // An empty list has nothing to pick: that is the caller's mistake, said loudly.
  const T& GetRandom() const {
    if (elements.empty())
      throw InvalidOperationError("GetRandom() on an empty ZenkoList<" + engine::TypeName<T>() + ">");
    return elements[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(elements.size())))];
  }
};
