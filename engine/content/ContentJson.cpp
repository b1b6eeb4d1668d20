/*
 * Parses JSON text into a tree through nlohmann's event interface, so that the limits are checked
 * while the tree grows rather than once it is complete. ParseContentJson feeds a StrictBuilder,
 * whose handlers place values by way of a stack of open containers. A handler that returns false
 * stops the parser and leaves its reason in `error`, which is then thrown as a ContentError. Apart
 * from that, JsonExcerpt renders the beginning of a value for use in messages.
 */
#include "engine/content/ContentJson.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine {

namespace {

// Builds the document from the parser's events, checking each as it comes.
class StrictBuilder {
 public:
  using Int = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;

  Json root;
  std::string error;  // set when a check refused the input

  bool null() { return Add(Json(nullptr)); }
  bool boolean(bool v) { return Add(Json(v)); }
  bool number_integer(Int v) { return Add(Json(v)); }
  bool number_unsigned(Unsigned v) { return Add(Json(v)); }
  bool number_float(Float v, const std::string& text) {
    // 1e39 is finite as a double but exceeds the largest float, about 3.4e38, so being finite is
    // not enough.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
      return Refuse("number " + text.substr(0, 40) + " is out of range");
    }
    return Add(Json(v));
  }
  bool string(std::string& v) { return Add(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return Refuse("binary values are not JSON"); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& k) {
    Level& level = stack_.back();
    if (level.value->contains(k)) {
      // Storing the repeated key first makes Path() end at it and not at the member read before
      // it.
      level.key = k;
      return Refuse("key \"" + k.substr(0, 40) + "\" appears twice");
    }
    level.key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // 406 is a number that does not fit a double, such as 1e400.
    if (e.id == 406) return Refuse("a number is out of range");
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }

  // Where the parser is, as a path of keys and indices.
  std::string Path() const {
    std::string path;
    for (const Level& level : stack_) {
      if (level.value->is_array()) {
        // Below the top the element being read is already placed; at the top it is not yet.
        const bool top = &level == &stack_.back();
        // With two elements placed and a third refused, the top list shows [2]; a list further
        // down whose third element is still open has size 3 and shows [2] too.
        const std::size_t size = level.value->size();
        path += "[" + std::to_string(top || size == 0 ? size : size - 1) + "]";
      } else if (!level.key.empty()) {
        path += (path.empty() ? "" : ".") + level.key.substr(0, 40);
      }
    }
    return path;
  }

 private:
  static constexpr std::size_t kMaxPathChars = 120;

  struct Level {
    // Points into `root`. A container gets no new elements while one inside it is open, so the
    // pointer stays valid until its level is popped.
    Json* value;
    std::string key;  // of the member being read, in an object
  };

  bool Refuse(const std::string& what) {
    std::string at = Path();
    if (at.size() > kMaxPathChars) at = at.substr(0, kMaxPathChars) + "...";
    error = at.empty() ? what : "at " + at + ": " + what;
    return false;
  }

  Json* Place(Json&& v) {
    // Containers count as values too: [1, 2] uses three. Null tells the caller that the value was
    // refused.
    if (++values_ > ContentJsonLimits::kMaxValues) {
      Refuse("more than " + std::to_string(ContentJsonLimits::kMaxValues) + " values in one file");
      return nullptr;
    }
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Level& level = stack_.back();
    if (level.value->is_array()) {
      level.value->push_back(std::move(v));
      return &level.value->back();
    }
    Json& slot = (*level.value)[level.key];
    slot = std::move(v);
    return &slot;
  }
  bool Add(Json&& v) { return Place(std::move(v)) != nullptr; }
  bool Open(Json&& container) {
    // Tested before placing, so with 100 containers open the next one is refused without being
    // stored or counted.
    if (stack_.size() >= static_cast<std::size_t>(ContentJsonLimits::kMaxDepth)) {
      return Refuse("nested more than " + std::to_string(ContentJsonLimits::kMaxDepth) + " deep");
    }
    Json* placed = Place(std::move(container));
    if (!placed) return false;
    stack_.push_back({placed, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  std::vector<Level> stack_;
  std::size_t values_ = 0;
};

// Stops once `out` is longer than `maxChars`, which may leave brackets unclosed. A long string can
// overshoot the limit, so JsonExcerpt trims the result.
void Excerpt(const Json& j, std::string& out, std::size_t maxChars) {
  if (out.size() > maxChars) return;
  if (j.is_array()) {
    out += '[';
    bool first = true;
    for (const Json& e : j) {
      if (out.size() > maxChars) return;
      if (!first) out += ", ";
      first = false;
      Excerpt(e, out, maxChars);
    }
    out += ']';
  } else if (j.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (out.size() > maxChars) return;
      if (!first) out += ", ";
      first = false;
      out += Json(it.key()).dump() + ": ";
      Excerpt(it.value(), out, maxChars);
    }
    out += '}';
  } else {
    // Invalid UTF-8 is replaced here, because dump() would by default throw while an error message
    // is being put together.
    out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

Json ParseContentJson(std::string_view text, const std::string& file) {
  if (text.size() > ContentJsonLimits::kMaxFileBytes) {
    throw ContentError(file + ": larger than " + std::to_string(ContentJsonLimits::kMaxFileBytes >> 20) + " MiB");
  }
  StrictBuilder builder;
  bool ok = false;
  try {
    // The last argument makes text after the first value an error.
    ok = Json::sax_parse(text, &builder, Json::input_format_t::json, true);
  } catch (const Json::exception& e) {
    builder.error = std::string("not valid JSON: ") + e.what();
  }
  if (!ok) throw ContentError(file + ": " + (builder.error.empty() ? "not valid JSON" : builder.error));
  return std::move(builder.root);
}

std::string JsonExcerpt(const Json& j, std::size_t maxChars) {
  std::string out;
  Excerpt(j, out, maxChars);
  if (out.size() > maxChars) {
    out.resize(maxChars);
    out += "...";
  }
  return out;
}

}  // namespace engine
