/*
 * Moves values between JSON and live objects through the type-erased functions each table entry
 * holds. Reading looks up the entry for a key and lets it parse, range-check and store the value,
 * while the context carries the field path for errors. Writing walks the entries in declaration
 * order. A nested struct with its own table comes back into ReadObject through its entry's reader.
 */
#include "engine/content/PropertyTable.h"

#include <cmath>
#include <sstream>

namespace engine {

namespace property_detail {

std::string DisplayTypeName(const std::string& demangled) {
  const std::string prefix = "engine::";
  std::string name = demangled;
  // Occurrences inside template arguments go too: "std::vector<engine::Vec3>" becomes
  // "std::vector<Vec3>".
  for (size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix)) name.erase(at, prefix.size());
  if (name.rfind("std::__cxx11::basic_string", 0) == 0) return "string";
  return name;
}

void CheckRange(const PropertyRange& range, const float* values, int count, ReadContext& ctx) {
  for (int i = 0; i < count; ++i) {
    // Tests for being inside, so a NaN, which fails both comparisons, is refused as well.
    if (values[i] >= range.min && values[i] <= range.max) continue;
    std::ostringstream what;
    what << "expected a value from " << range.min << " to " << range.max << ", found " << values[i];
    ctx.Fail(what.str());
  }
}

}  // namespace property_detail

void PropertyTable::ReadObject(void* object, const Json& json, ReadContext& ctx,
                               const std::vector<std::string>& skipKeys) const {
  if (!json.is_object()) ctx.Fail(std::string("expected an object of fields, found ") + JsonTypeName(json));
  // The field's name is back as it was when this returns, also by an error.
  struct FieldScope {
    std::string& field;
    const std::string base = field;
    ~FieldScope() { field = base; }
  } scope{ctx.where.field};
  for (auto it = json.begin(); it != json.end(); ++it) {
    bool skip = false;
    for (const auto& key : skipKeys) skip = skip || key == it.key();
    if (skip) continue;
    // A nested read takes this path as its base: key "color" inside "light" is reported as
    // "light.color".
    ctx.where.field = scope.base.empty() ? it.key() : scope.base + "." + it.key();
    const Property* p = Find(it.key());
    if (!p) ctx.Fail("unknown field");
    if (p->runtimeOnly || p->readOnly || !p->read) ctx.Fail("set while the game runs, not in content");
    p->read(*p, object, it.value(), ctx);
  }
}

bool PropertyTable::Assign(const Property& property, void* object, const Json& value, std::string& error) const {
  if (property.readOnly || !property.read) {
    error = property.name + " cannot be set";
    return false;
  }
  ReadContext ctx;  // no build: references cannot be set this way
  ctx.where.field = property.name;
  try {
    // With no build pending, a copyable member is parsed into a copy first, so a refused value
    // leaves the object as it was.
    property.read(property, object, value, ctx);
  } catch (const ContentError& e) {
    error = e.what();
    return false;
  }
  return true;
}

Json PropertyTable::WriteObject(const void* object) const {
  Json out = Json::object();
  for (const auto& p : entries_) {
    // Custom entries get no writer, so they are left out here.
    if (p.write) out[p.name] = p.write(object);
  }
  return out;
}

void PropertyTable::WriteProbe(const void* object, Json& out) const {
  for (const auto& p : entries_) {
    if (p.probe && p.write) out[p.name] = p.write(object);
  }
}

}  // namespace engine
