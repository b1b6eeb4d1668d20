#pragma once
// A class's properties, declared once next to the class. The content loader,
// the state probe, the inspector and animation all read this one table, and
// every write through it goes through the class's setter where it has one:
//
//   static void Properties(engine::PropertyDeclaration<Shaker>& p) {
//     p.Add("duration", &Shaker::duration_).Range(0, 60)
//      .Add<float>("strength", &Shaker::strength, &Shaker::strength).Probe();
//   }
//
// An entry is a member or an accessor pair (the property type is then named:
// `Add<Vec3>`), with hints: a range for numbers, "probe" (into the state
// snapshot), "runtime only" (not read from content) and "read only" (shown,
// never written). `p.Method("Name", &C::Name)` names a `void()` method that
// animation events can call (or a `void(bool)` one, for scripts).

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/AnimatableValue.h"
#include "engine/content/EnumNames.h"
#include "engine/content/FieldReader.h"
#include "engine/content/FieldWriter.h"
#include "engine/core/TypeName.h"

namespace engine {

// The numbers content may write in a property; a vector's every element. An open
// end is infinite; `minExclusive` keeps the lower end itself out ("above 0").
struct PropertyRange {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool minExclusive = false;
};

// One entry of a table. The table erases the class: the functions take the
// object as void*, and only the class's own table is ever used with it.
struct Property {
  std::string name;
  std::string typeName;  // "float", "Vec3", "Mode", for the inspector and messages
  std::optional<PropertyRange> range;
  bool probe = false;
  bool runtimeOnly = false;
  bool readOnly = false;
  // Animation sees the value as floatCount floats (0: not animatable); a
  // rotation is a quaternion that blends by slerp.
  int floatCount = 0;
  bool rotation = false;
  // An enum's names, in declaration order (empty for other types).
  std::vector<std::string> enumNames;

  // Reads a content value into the object (through the setter, after the range check).
  std::function<void(const Property& self, void* object, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const void* object)> write;  // empty when the type has no JSON form
  std::function<void(const void* object, float* out)> getFloats;
  std::function<void(void* object, const float* in)> setFloats;
};

// A method callable by name: one that takes nothing (animation events call these
// at a time of their clip), or one that takes a bool (a tester's script may call
// either). Exactly one of the two is set.
struct PropertyMethod {
  std::string name;
  std::function<void(void* object)> call;
  std::function<void(void* object, bool)> callWithFlag;
};

class PropertyTable {
 public:
  const Property* Find(std::string_view name) const {
    for (const auto& p : entries_) {
      if (p.name == name) return &p;
    }
    return nullptr;
  }
  const std::vector<Property>& entries() const { return entries_; }
  const PropertyMethod* FindMethod(std::string_view name) const {
    for (const auto& m : methods_) {
      if (m.name == name) return &m;
    }
    return nullptr;
  }
  const std::vector<PropertyMethod>& methods() const { return methods_; }

  // Reads every key of a content object except `skipKeys`, then runs the
  // table's checks. An unknown key, or one that content may not set, is an
  // error naming the field.
  void ReadObject(void* object, const Json& json, ReadContext& ctx,
                  const std::vector<std::string>& skipKeys = {}) const;
  // Reads a component's fields; its checks wait until the build's objects exist
  // and its references are bound, so a check may look at the hierarchy.
  void ReadComponent(void* component, const Json& json, ReadContext& ctx) const;

  // A rule over a whole object read from content: what is wrong, or "".
  using Check = std::function<std::string(const void* object)>;
  const std::vector<Check>& checks() const { return checks_; }
  // Sets one property from a JSON value as content would write it, through its
  // setter (the inspector's edits). False with the reason when the value is
  // refused or the property cannot be set.
  bool Assign(const Property& property, void* object, const Json& value, std::string& error) const;
  // Every writable property as a JSON object, in declaration order.
  Json WriteObject(const void* object) const;
  // The "probe" properties into `out`.
  void WriteProbe(const void* object, Json& out) const;

 private:
  template <class C>
  friend class PropertyDeclaration;
  void ReadFields(void* object, const Json& json, ReadContext& ctx, const std::vector<std::string>& skipKeys) const;

  std::vector<Property> entries_;
  std::vector<Check> checks_;
  std::vector<PropertyMethod> methods_;
};

namespace property_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsRef<std::vector<T>> : IsRef<T> {};

// "engine::Vec3" reads as "Vec3" in the inspector.
std::string DisplayTypeName(const std::string& demangled);

void CheckRange(const PropertyRange& range, const float* values, int count, ReadContext& ctx);

// A type that content can set: a named enum, or one with a FieldReader.
template <class M>
concept Readable = NamedEnum<M> || requires(M& m, const Json& j, ReadContext& ctx) {
  FieldReader<M>::Read(m, j, ctx);
};

template <class M>
void ReadValue(M& out, const Json& json, ReadContext& ctx) {
  if constexpr (NamedEnum<M>) {
    if (json.is_string()) {
      if (auto value = EnumFromName<M>(json.get<std::string>())) {
        out = *value;
        return;
      }
    }
    ctx.Fail("expected one of " + EnumNameList<M>() + ", found " +
             (json.is_string() ? "\"" + json.get<std::string>() + "\"" : std::string(JsonTypeName(json))));
  } else {
    FieldReader<M>::Read(out, json, ctx);
  }
}

}  // namespace property_detail

template <class C>
class PropertyDeclaration;

template <class C>
concept HasProperties = requires(PropertyDeclaration<C>& p) {
  C::Properties(p);
};

template <class C>
class PropertyDeclaration {
 public:
  explicit PropertyDeclaration(PropertyTable& table) : table_(table) {}

  // A member, read and written in place.
  template <class M, class B>
  requires std::is_base_of_v<B, C> PropertyDeclaration& Add(std::string name, M B::*member) {
    Property& p = Begin<M>(std::move(name));
    if constexpr (property_detail::Readable<M>) {
      p.read = [member](const Property& self, void* o, const Json& j, ReadContext& ctx) {
        M& slot = Self(o).*member;
        if constexpr (std::is_copy_assignable_v<M>) {
          // An edit outside a build (the inspector) leaves the value as it was when refused.
          if (!ctx.pending) {
            M value = slot;
            property_detail::ReadValue(value, j, ctx);
            CheckRange<M>(self, value, ctx);
            slot = std::move(value);
            return;
          }
        }
        // In a build, in place: a reference binds once the whole build exists, into this very slot.
        property_detail::ReadValue(slot, j, ctx);
        CheckRange<M>(self, slot, ctx);
      };
    } else {
      p.runtimeOnly = true;
    }
    Finish<M>(
        p, [member](const void* o) -> const M& { return Self(o).*member; },
        [member](void* o, M value) { Self(o).*member = std::move(value); });
    return *this;
  }

  // An accessor pair: every write runs the setter.
  template <class M, class B>
  requires std::is_base_of_v<B, C> PropertyDeclaration& Add(std::string name, M (B::*getter)() const,
                                                            void (B::*setter)(M)) {
    return AddAccessors<M>(
        std::move(name), [getter](const void* o) { return (Self(o).*getter)(); },
        [setter](void* o, M value) { (Self(o).*setter)(std::move(value)); });
  }
  template <class M, class B>
  requires std::is_base_of_v<B, C> PropertyDeclaration& Add(std::string name, M (B::*getter)() const,
                                                            void (B::*setter)(const M&)) {
    return AddAccessors<M>(
        std::move(name), [getter](const void* o) { return (Self(o).*getter)(); },
        [setter](void* o, M value) { (Self(o).*setter)(value); });
  }
  template <class M, class B>
  requires std::is_base_of_v<B, C> PropertyDeclaration& Add(std::string name, const M& (B::*getter)() const,
                                                            void (B::*setter)(M)) {
    return AddAccessors<M>(
        std::move(name), [getter](const void* o) { return (Self(o).*getter)(); },
        [setter](void* o, M value) { (Self(o).*setter)(std::move(value)); });
  }
  template <class M, class B>
  requires std::is_base_of_v<B, C> PropertyDeclaration& Add(std::string name, const M& (B::*getter)() const,
                                                            void (B::*setter)(const M&)) {
    return AddAccessors<M>(
        std::move(name), [getter](const void* o) { return (Self(o).*getter)(); },
        [setter](void* o, M value) { (Self(o).*setter)(value); });
  }

  // A value that is only shown (the probe, the inspector): read only, runtime only.
  template <class M, class B>
  requires std::is_base_of_v<B, C> PropertyDeclaration& Add(std::string name, M (B::*getter)() const) {
    Property& p = Begin<M>(std::move(name));
    p.readOnly = p.runtimeOnly = true;
    if constexpr (WritableField<M>) {
      p.write = [getter](const void* o) { return FieldWriter<M>::Write((Self(o).*getter)()); };
    }
    return *this;
  }

  // A content field that needs reading code of its own.
  PropertyDeclaration& Custom(std::string name, std::function<void(C&, const Json&, ReadContext&)> reader) {
    Property p;
    p.name = std::move(name);
    p.typeName = "custom";
    p.read = [reader = std::move(reader)](const Property&, void* o, const Json& j, ReadContext& ctx) {
      reader(Self(o), j, ctx);
    };
    table_.entries_.push_back(std::move(p));
    return *this;
  }

  // A `void()` method that animation events may call by name.
  template <class B>
  requires std::is_base_of_v<B, C> PropertyDeclaration& Method(std::string name, void (B::*method)()) {
    table_.methods_.push_back(PropertyMethod{std::move(name), [method](void* o) { (Self(o).*method)(); }, {}});
    return *this;
  }
  // A `void(bool)` method, for scripts (an animation event passes nothing).
  template <class B>
  requires std::is_base_of_v<B, C> PropertyDeclaration& Method(std::string name, void (B::*method)(bool)) {
    table_.methods_.push_back(
        PropertyMethod{std::move(name), {}, [method](void* o, bool flag) { (Self(o).*method)(flag); }});
    return *this;
  }

  // Hints on the entry declared last: the numbers content may write there.
  PropertyDeclaration& Range(double min, double max) {
    Last().range = PropertyRange{min, max};
    return *this;
  }
  PropertyDeclaration& Above(double min) {
    PropertyRange& r = LastRange();
    r.min = min;
    r.minExclusive = true;
    return *this;
  }
  PropertyDeclaration& AtLeast(double min) {
    PropertyRange& r = LastRange();
    r.min = min;
    r.minExclusive = false;
    return *this;
  }
  PropertyDeclaration& AtMost(double max) {
    LastRange().max = max;
    return *this;
  }
  // A rule between the object's properties, checked after content sets them:
  // `check` returns what is wrong, or "".
  PropertyDeclaration& Check(std::function<std::string(const C&)> check) {
    table_.checks_.push_back([check = std::move(check)](const void* o) { return check(Self(o)); });
    return *this;
  }
  PropertyDeclaration& Probe() {
    Last().probe = true;
    return *this;
  }
  PropertyDeclaration& RuntimeOnly() {
    Last().runtimeOnly = true;
    return *this;
  }
  PropertyDeclaration& ReadOnly() {
    Last().readOnly = true;
    return *this;
  }

 private:
  static C& Self(void* o) { return *static_cast<C*>(o); }
  static const C& Self(const void* o) { return *static_cast<const C*>(o); }
  Property& Last() { return table_.entries_.back(); }
  PropertyRange& LastRange() {
    if (!Last().range) Last().range = PropertyRange{};
    return *Last().range;
  }

  template <class M>
  static void CheckRange(const Property& self, const M& value, ReadContext& ctx) {
    if constexpr (Animatable<M>) {
      if (!self.range) return;
      float floats[AnimatableValue<M>::kFloats];
      AnimatableValue<M>::ToFloats(value, floats);
      property_detail::CheckRange(*self.range, floats, AnimatableValue<M>::kFloats, ctx);
    }
  }

  template <class M>
  Property& Begin(std::string name) {
    Property p;
    p.name = std::move(name);
    p.typeName = property_detail::DisplayTypeName(TypeName<M>());
    if constexpr (NamedEnum<M>) {
      for (const auto& entry : EnumNamesOf(M{})) p.enumNames.emplace_back(entry.name);
    }
    table_.entries_.push_back(std::move(p));
    return table_.entries_.back();
  }

  template <class M, class Getter, class Setter>
  PropertyDeclaration& AddAccessors(std::string name, Getter get, Setter set) {
    // A reference read from content binds later into its slot; a setter has none.
    static_assert(!property_detail::IsRef<M>::value, "a reference property must be a member");
    Property& p = Begin<M>(std::move(name));
    if constexpr (property_detail::Readable<M>) {
      p.read = [get, set](const Property& self, void* o, const Json& j, ReadContext& ctx) {
        M value = get(o);
        property_detail::ReadValue(value, j, ctx);
        CheckRange<M>(self, value, ctx);
        set(o, std::move(value));
      };
    } else {
      p.runtimeOnly = true;
    }
    Finish<M>(p, get, set);
    return *this;
  }

  template <class M, class Getter, class Setter>
  void Finish(Property& p, Getter get, Setter set) {
    if constexpr (WritableField<M>) {
      p.write = [get](const void* o) { return FieldWriter<M>::Write(get(o)); };
    }
    if constexpr (Animatable<M>) {
      p.floatCount = AnimatableValue<M>::kFloats;
      p.rotation = AnimatableValue<M>::kRotation;
      p.getFloats = [get](const void* o, float* out) { AnimatableValue<M>::ToFloats(get(o), out); };
      p.setFloats = [set](void* o, const float* in) { set(o, AnimatableValue<M>::FromFloats(in)); };
    }
  }

  PropertyTable& table_;
};

// The table of C, built once from C::Properties (empty when C declares none).
// It is the class's constant description, like its vtable, not engine state.
template <class C>
const PropertyTable& PropertiesOf() {
  static const PropertyTable table = [] {
    PropertyTable t;
    if constexpr (HasProperties<C>) {
      PropertyDeclaration<C> declaration(t);
      C::Properties(declaration);
    }
    return t;
  }();
  return table;
}

}  // namespace engine

namespace engine {

// Plain structs with a table read and write as JSON objects.
template <class S>
requires HasProperties<S> &&(!std::is_base_of_v<Object, S>)struct FieldReader<S> {
  static void Read(S& out, const Json& j, ReadContext& ctx) { PropertiesOf<S>().ReadObject(&out, j, ctx); }
};

template <class S>
requires HasProperties<S> &&(!std::is_base_of_v<Object, S>)struct FieldWriter<S> {
  static Json Write(const S& value) { return PropertiesOf<S>().WriteObject(&value); }
};

}  // namespace engine
