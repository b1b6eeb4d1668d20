#pragma once
// The names an enum is written with in content, the probe and the inspector,
// declared once per enum type, next to the enum, as a function that
// argument-dependent lookup finds (inside a class, a friend):
//
//   enum class Mode { Walk, Fly };
//   constexpr auto EnumNamesOf(Mode) { return engine::EnumNames<Mode>({{"Walk", Mode::Walk}, {"Fly", Mode::Fly}}); }
//
// An enum without names is not a property type.

#include <array>
#include <cstddef>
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

template <class E, std::size_t N>
constexpr std::array<EnumName<E>, N> EnumNames(const EnumName<E> (&names)[N]) {
  std::array<EnumName<E>, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = names[i];
  return out;
}

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumNamesOf(e); };

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  for (const auto& entry : EnumNamesOf(E{})) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

// The value's name; empty for a value that has none (a number cast into the enum).
template <NamedEnum E>
std::string_view EnumToName(E value) {
  for (const auto& entry : EnumNamesOf(E{})) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

// "Walk, Fly", for messages.
template <NamedEnum E>
std::string EnumNameList() {
  std::string list;
  for (const auto& entry : EnumNamesOf(E{})) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

}  // namespace engine
