#pragma once
// Reading content files as JSON, strictly: one value and nothing after it, no key
// twice in an object, numbers a float can hold, and bounds on nesting and size so
// that a broken or hostile file is an error naming where it went wrong, never a
// stack overflow or an out-of-memory stop.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

struct ContentJsonLimits {
  // Lists and objects inside one another; the deepest shipped file nests 10.
  static constexpr int kMaxDepth = 100;
  // Values of every kind in one file.
  static constexpr std::size_t kMaxValues = 1'000'000;
  static constexpr std::size_t kMaxFileBytes = 16u << 20;
};

// Parses `text`; throws ContentError starting with `file` and, where it can, the
// path of the value inside the file ("objects[0].components[2].speed").
Json ParseContentJson(std::string_view text, const std::string& file);

// At most `maxChars` characters of `j` as JSON, for error messages: a value from a
// file is never copied whole into a message.
std::string JsonExcerpt(const Json& j, std::size_t maxChars = 60);

}  // namespace engine
