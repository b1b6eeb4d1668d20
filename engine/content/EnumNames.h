#pragma once
// The names an enum is written with in content, the probe and the inspector,
// declared once per enum type, next to the enum:
//
//   template <>
//   struct engine::EnumNames<AnimatorUpdateMode> {
//     static constexpr engine::EnumName<AnimatorUpdateMode> values[] = {
//         {"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}};
//   };

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class E>
struct EnumName {
  std::string_view name;
  E value;
};

// Specialised per enum type; an enum without names is not a property type.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  for (const auto& entry : EnumNames<E>::values) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

// The value's name; empty for a value that has none (a number cast into the enum).
template <NamedEnum E>
std::string_view EnumToName(E value) {
  for (const auto& entry : EnumNames<E>::values) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

// "Normal, UnscaledTime", for messages.
template <NamedEnum E>
std::string EnumNameList() {
  std::string list;
  for (const auto& entry : EnumNames<E>::values) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

}  // namespace engine
