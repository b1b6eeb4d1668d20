#pragma once
// A value holder that tells its subscribers about every assignment, also when the
// new value equals the old one.

#include "engine/core/Event.h"

template <class T>
class ReactiveValue {
 public:
  T val{};
  engine::Event<T> OnChange;

  const T& value() const { return val; }
  void value(const T& v) {
    val = v;
    React();
  }
  void React() { OnChange.Invoke(val); }
};
