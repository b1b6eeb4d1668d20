/*
 * Turns JSON values into float lists, colours, layer masks and template references. Shapes are
 * checked before converting, and a mismatch goes to the context's Fail, which does not return, so
 * the lines after a check rely on it. Layer and template names are looked up while reading, so
 * they must be known by then.
 */
#include "engine/content/FieldReader.h"

#include <cstdint>
#include <string>

#include "engine/content/ContentJson.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/TemplateRef.h"

namespace engine {

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "a whole number";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

// Writes one float per element, so out needs room for maxCount; slots past the list's length keep
// what the caller put there.
void ReadFloats(const Json& j, ReadContext& ctx, float* out, size_t minCount, size_t maxCount, const char* what) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    ctx.Fail(std::string("expected ") + what + ", found " + JsonExcerpt(j));
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.Fail(std::string("expected ") + what + ", found " + JsonExcerpt(j));
    out[i] = j[i].get<float>();
  }
}

void FieldReader<Color>::Read(Color& out, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                    s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + JsonExcerpt(j));
    // For "#ff8000" the pairs at 1, 3 and 5 give 255, 128 and 0, so red 1, green about 0.5 and
    // blue 0.
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return;
  }
  // Alpha starts at 1 because a three-element list leaves the last slot alone.
  float v[4] = {0, 0, 0, 1};
  ReadFloats(j, ctx, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
  out = {v[0], v[1], v[2], v[3]};
}

void FieldReader<LayerMask>::Read(LayerMask& out, const Json& j, ReadContext& ctx) {
  if (j.is_number_integer()) {
    // One bit per layer: a mask is 32 bits, never negative.
    const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= 0xffffffffu
                                             : j.get<std::int64_t>() >= 0 && j.get<std::int64_t>() <= 0xffffffff;
    if (!fits) ctx.Fail("a layer mask " + JsonExcerpt(j) + " does not fit 32 layers");
    out = LayerMask(static_cast<std::uint32_t>(j.get<std::int64_t>()));
    return;
  }
  if (!j.is_array()) ctx.Fail(std::string("expected a list of layer names, found ") + JsonTypeName(j));
  LayerMask m;
  for (const Json& n : j) {
    if (!n.is_string()) ctx.Fail("expected a list of layer names, found " + JsonExcerpt(j));
    const int l = Layers::NameToLayer(n.get<std::string>());
    if (l < 0) ctx.Fail("no layer named '" + n.get<std::string>() + "'");
    // Layer 3 adds the value 8; a layer named twice changes nothing more.
    m.value |= 1u << l;
  }
  out = m;
}

void FieldReader<TemplateRef>::Read(TemplateRef& out, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    out = {};
    return;
  }
  FieldReader<std::string>::Read(out.name, j, ctx);
  // An empty name counts as no template, and without a library the name goes unchecked.
  if (!out.name.empty() && ctx.library && !ctx.library->HasTemplate(out.name)) {
    ctx.Fail("no template named '" + out.name + "'");
  }
}

}  // namespace engine
