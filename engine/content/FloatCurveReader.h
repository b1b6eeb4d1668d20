/*
 * Builds a curve from a JSON object, validating it strictly on the way. Keys are read one by one
 * into a local list, and the curve is made from that list only after the last key has passed. The
 * context's field path is moved along with the reading, so that a failure names the exact key or
 * member at fault, and is put back at the end.
 */
#pragma once
// Reads a FloatCurve field from content:
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1, "mode": "smooth"}, ...]}
// "mode" is "constant", "linear" or "smooth" (the default); tangents default to 0.
// Keys must come in increasing time. Include this header where a component declares a
// FloatCurve or Asset<FloatCurve> field.

#include <string>

#include "engine/content/FieldReader.h"
#include "engine/math/FloatCurve.h"

namespace engine {

template <>
struct FieldReader<FloatCurve> {
  static void Read(FloatCurve& out, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail(std::string("expected a curve {\"keys\": [...]}, found ") + JsonTypeName(j));
    const std::string base = ctx.where.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Runs before the search for "keys", so a misspelt "key" is reported as an unknown field
      // rather than as missing keys.
      if (it.key() != "keys") {
        ctx.where.field = base + "." + it.key();
        ctx.Fail("unknown field");
      }
    }
    if (!j.contains("keys")) ctx.Fail("a curve needs \"keys\"");
    const Json& keys = j["keys"];
    ctx.where.field = base + ".keys";
    if (!keys.is_array()) ctx.Fail(std::string("expected a list of keys, found ") + JsonTypeName(keys));
    std::vector<FloatCurve::Key> read;
    read.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const Json& k = keys[i];
      const std::string at = base + ".keys[" + std::to_string(i) + "]";
      ctx.where.field = at;
      if (!k.is_object()) ctx.Fail(std::string("expected a key object, found ") + JsonTypeName(k));
      FloatCurve::Key key;
      // Flags record that the members were present, because a time or value of 0 is legitimate and
      // cannot mark absence.
      bool hasTime = false, hasValue = false;
      for (auto f = k.begin(); f != k.end(); ++f) {
        ctx.where.field = at + "." + f.key();
        if (f.key() == "time") {
          FieldReader<float>::Read(key.time, f.value(), ctx);
          hasTime = true;
        } else if (f.key() == "value") {
          FieldReader<float>::Read(key.value, f.value(), ctx);
          hasValue = true;
        } else if (f.key() == "inTangent") {
          FieldReader<float>::Read(key.inTangent, f.value(), ctx);
        } else if (f.key() == "outTangent") {
          FieldReader<float>::Read(key.outTangent, f.value(), ctx);
        } else if (f.key() == "mode") {
          std::string mode;
          FieldReader<std::string>::Read(mode, f.value(), ctx);
          if (mode == "constant") {
            key.mode = FloatCurve::Mode::Constant;
          } else if (mode == "linear") {
            key.mode = FloatCurve::Mode::Linear;
          } else if (mode == "smooth") {
            key.mode = FloatCurve::Mode::Smooth;
          } else {
            ctx.Fail("expected one of constant, linear, smooth, found \"" + mode + "\"");
          }
        } else {
          ctx.Fail("unknown field");
        }
      }
      // The member loop left the path on the last member read; the remaining faults concern the
      // whole key.
      ctx.where.field = at;
      if (!hasTime || !hasValue) ctx.Fail("a key needs \"time\" and \"value\"");
      // Equal times are refused too: with times 0, 0.5, 0.5 the failure is reported at keys[2].
      if (!read.empty() && key.time <= read.back().time) ctx.Fail("keys must come in increasing time");
      read.push_back(key);
    }
    // The caller goes on using this context, so it gets its own path back.
    ctx.where.field = base;
    // An empty "keys" list gets this far and makes a curve from no keys.
    out = FloatCurve(std::move(read));
  }
};

}  // namespace engine
