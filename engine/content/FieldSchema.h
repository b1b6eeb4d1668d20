#pragma once
// A class's content fields, declared once next to the class:
//
//   static void Fields(engine::FieldSchema<Shaker>& s) {
//     s.Field("duration", &Shaker::duration_).Field("strength", &Shaker::strength_);
//   }
//
// The loader reads each JSON key through the field's type; a key the schema does
// not know is an error, and a field absent from the file keeps the class's own
// initial value. Hints after a field bound what content may write in it:
//
//   s.Field("radius", &SphereCollider::radius_).Above(0)
//    .Field("fillAmount", &Image::fillAmount_).Between(0, 1);
//
// and Check(...) states what must hold between fields once the object is read.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/FieldRange.h"
#include "engine/content/FieldReader.h"

namespace engine {

template <class C>
class FieldSchema {
 public:
  using Reader = std::function<void(C&, const Json&, ReadContext&)>;
  // Returns what is wrong with a read object, or an empty text.
  using Checker = std::function<std::string(const C&)>;
  struct Entry {
    std::string name;
    Reader read;
    FieldRange range;
  };

  template <class M, class B>
    requires std::is_base_of_v<B, C>
  FieldSchema& Field(std::string name, M B::*member) {
    entries_.push_back({std::move(name), [member](C& obj, const Json& j, ReadContext& ctx) {
                          FieldReader<M>::Read(static_cast<B&>(obj).*member, j, ctx);
                        }});
    return *this;
  }

  // An enum written by name in content.
  template <class E, class B>
    requires std::is_base_of_v<B, C> && std::is_enum_v<E>
  FieldSchema& Enum(std::string name, E B::*member, std::vector<std::pair<std::string, E>> names) {
    entries_.push_back({std::move(name), [member, names](C& obj, const Json& j, ReadContext& ctx) {
                          if (j.is_string()) {
                            for (const auto& [n, v] : names) {
                              if (n == j.get<std::string>()) {
                                static_cast<B&>(obj).*member = v;
                                return;
                              }
                            }
                          }
                          std::string known;
                          for (const auto& [n, v] : names) known += (known.empty() ? "" : ", ") + n;
                          ctx.Fail("expected one of " + known + ", found " + JsonExcerpt(j));
                        }});
    return *this;
  }

  // A field that needs its own reading code.
  FieldSchema& Custom(std::string name, Reader reader) {
    entries_.push_back({std::move(name), std::move(reader)});
    return *this;
  }

  // Range hints on the field declared last; on a list of numbers ([x, y, z], a
  // size) they bound every element.
  FieldSchema& Above(double low) { return Bound(&FieldRange::low, low, true); }
  FieldSchema& AtLeast(double low) { return Bound(&FieldRange::low, low, false); }
  FieldSchema& AtMost(double high) { return Bound(&FieldRange::high, high, false); }
  FieldSchema& Between(double low, double high) { return AtLeast(low).AtMost(high); }

  // A rule over the whole object, checked after its fields are read. Inside a
  // scene or template it runs once the build's objects exist and its references
  // are bound, so it may look at the object's hierarchy.
  FieldSchema& Check(Checker check) {
    checks_.push_back(std::move(check));
    return *this;
  }

  const Entry* Find(const std::string& name) const {
    for (const auto& e : entries_) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }
  const std::vector<Entry>& entries() const { return entries_; }

  // Reads every key of `object` except `skipKeys`; unknown keys are errors. The
  // object's checks run at once.
  void ReadObject(C& obj, const Json& object, ReadContext& ctx, const std::vector<std::string>& skipKeys = {}) const {
    ReadFields(obj, object, ctx, skipKeys);
    for (const Checker& check : checks_) {
      const std::string fault = check(obj);
      if (!fault.empty()) ctx.Fail(fault);
    }
  }

  // Reads a component, whose checks wait until its build is complete.
  void ReadComponent(C& component, const Json& object, ReadContext& ctx) const {
    ReadFields(component, object, ctx, {"type"});
    for (const Checker& check : checks_) ctx.Defer([&component, check] { return check(component); });
  }

 private:
  void ReadFields(C& obj, const Json& object, ReadContext& ctx, const std::vector<std::string>& skipKeys) const {
    if (!object.is_object()) ctx.Fail(std::string("expected an object of fields, found ") + JsonTypeName(object));
    const std::string base = ctx.where.field;
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool skip = false;
      for (const auto& k : skipKeys) skip = skip || k == it.key();
      if (skip) continue;
      ctx.where.field = base.empty() ? it.key() : base + "." + it.key();
      const Entry* e = Find(it.key());
      if (!e) ctx.Fail("unknown field");
      e->read(obj, it.value(), ctx);
      const std::string outside = e->range.Outside(it.value());
      if (!outside.empty()) ctx.Fail(outside);
    }
    ctx.where.field = base;
  }

  FieldSchema& Bound(std::optional<double> FieldRange::*end, double value, bool exclusive) {
    FieldRange& range = entries_.back().range;
    range.*end = value;
    if (end == &FieldRange::low) range.lowExclusive = exclusive;
    return *this;
  }

  std::vector<Entry> entries_;
  std::vector<Checker> checks_;
};

// The schema of C, built once from C::Fields (empty when C declares none).
template <class C>
const FieldSchema<C>& SchemaOf() {
  static const FieldSchema<C> schema = [] {
    FieldSchema<C> s;
    if constexpr (HasFieldSchema<C>) C::Fields(s);
    return s;
  }();
  return schema;
}

// Plain structs with a schema read as JSON objects.
template <class S>
  requires HasFieldSchema<S> && (!std::is_base_of_v<Object, S>)
struct FieldReader<S> {
  static void Read(S& out, const Json& j, ReadContext& ctx) { SchemaOf<S>().ReadObject(out, j, ctx); }
};

}  // namespace engine
