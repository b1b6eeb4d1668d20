#pragma once
// The range hint of a content field: the numbers content may write there. A
// number is checked as it is; a list of numbers (a size, a resolution) element by
// element; anything else is left to the field's type check.

#include <optional>
#include <string>

#include "engine/content/ContentJson.h"

namespace engine {

struct FieldRange {
  std::optional<double> low;
  std::optional<double> high;
  bool lowExclusive = false;

  // What is wrong with `value` ("must be greater than 0, found -1"), or "".
  std::string Outside(const Json& value) const;
};

}  // namespace engine
