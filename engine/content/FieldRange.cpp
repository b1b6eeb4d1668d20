/*
 * Checks a JSON value against a field's optional low and high ends and words the complaint, giving
 * an empty text when nothing is wrong.
 */
#include "engine/content/FieldRange.h"

#include <sstream>

namespace engine {

namespace {

// Stream formatting keeps messages short: 0.5 prints as 0.5, where std::to_string would give
// 0.500000.
std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

std::string FieldRange::Outside(const Json& value) const {
  if (!low && !high) return {};
  auto fits = [&](double v) {
    if (low && (lowExclusive ? !(v > *low) : !(v >= *low))) return false;
    return !(high && v > *high);
  };
  bool ok = true;
  if (value.is_number()) {
    ok = fits(value.get<double>());
  } else if (value.is_array()) {
    // Elements that are not numbers pass here, and so does an empty list.
    for (const Json& e : value) ok = ok && (!e.is_number() || fits(e.get<double>()));
  }
  if (ok) return {};
  std::string rule;
  if (low && high) {
    rule = lowExclusive ? "greater than " + Number(*low) + " and at most " + Number(*high)
                        : "between " + Number(*low) + " and " + Number(*high);
  } else if (low) {
    rule = (lowExclusive ? "greater than " : "at least ") + Number(*low);
  } else {
    rule = "at most " + Number(*high);
  }
  return (value.is_array() ? "every element must be " : "must be ") + rule + ", found " + JsonExcerpt(value);
}

}  // namespace engine
