#pragma once
// Writing typed values to JSON, in the shapes content is written in, so that
// what the probe or the inspector shows reads back through FieldReader:
// numbers, strings, [x, y, z], Euler angles in degrees, [r, g, b, a], layer
// bits, lists, enum names, referenced objects by name.

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

template <class T, class Enable = void>
struct FieldWriter;

template <class T>
concept WritableField = requires(const T& value) {
  { FieldWriter<T>::Write(value) } -> std::same_as<nlohmann::json>;
};

// JSON has no NaN or infinity: such a number is written as null.
inline nlohmann::json FiniteOrNull(double value) {
  return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr);
}

template <>
struct FieldWriter<bool> {
  static nlohmann::json Write(bool value) { return value; }
};

template <>
struct FieldWriter<int> {
  static nlohmann::json Write(int value) { return value; }
};

template <>
struct FieldWriter<float> {
  static nlohmann::json Write(float value) { return FiniteOrNull(value); }
};

template <>
struct FieldWriter<std::string> {
  static nlohmann::json Write(const std::string& value) { return value; }
};

template <>
struct FieldWriter<Vec2> {
  static nlohmann::json Write(const Vec2& v) { return {FiniteOrNull(v.x), FiniteOrNull(v.y)}; }
};

template <>
struct FieldWriter<Vec3> {
  static nlohmann::json Write(const Vec3& v) { return {FiniteOrNull(v.x), FiniteOrNull(v.y), FiniteOrNull(v.z)}; }
};

template <>
struct FieldWriter<Quat> {
  static nlohmann::json Write(const Quat& q) { return FieldWriter<Vec3>::Write(q.eulerAngles()); }
};

template <>
struct FieldWriter<Color> {
  static nlohmann::json Write(const Color& c) {
    return {FiniteOrNull(c.r), FiniteOrNull(c.g), FiniteOrNull(c.b), FiniteOrNull(c.a)};
  }
};

template <>
struct FieldWriter<LayerMask> {
  static nlohmann::json Write(const LayerMask& mask) { return mask.value; }
};

template <NamedEnum E>
struct FieldWriter<E> {
  static nlohmann::json Write(E value) {
    const std::string_view name = EnumToName(value);
    if (name.empty()) return static_cast<std::underlying_type_t<E>>(value);
    return std::string(name);
  }
};

template <WritableField T>
struct FieldWriter<std::vector<T>> {
  static nlohmann::json Write(const std::vector<T>& values) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& v : values) list.push_back(FieldWriter<T>::Write(v));
    return list;
  }
};

// What a shared pointer holds, or null.
template <WritableField T>
struct FieldWriter<std::shared_ptr<T>> {
  static nlohmann::json Write(const std::shared_ptr<T>& value) {
    return value ? FieldWriter<T>::Write(*value) : nlohmann::json(nullptr);
  }
};

// A referenced object by its name (a reference does not keep the path it was
// written with); null when empty or destroyed.
template <class T>
struct FieldWriter<Ref<T>> {
  static nlohmann::json Write(const Ref<T>& ref) {
    T* target = ref.get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return target->name();
    } else {
      return target->sceneObject().name();
    }
  }
};

}  // namespace engine
