#pragma once
// A list with a uniform random pick through the engine's random source.

#include <initializer_list>
#include <vector>

#include "engine/core/Random.h"

template <class T>
class ZenkoList {
 public:
  std::vector<T> elements;

  ZenkoList() = default;
  explicit ZenkoList(std::vector<T> items) : elements(std::move(items)) {}
  ZenkoList(std::initializer_list<T> items) : elements(items) {}

  // The list must not be empty.
  const T& GetRandom() const {
    return elements[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(elements.size())))];
  }
};
