#pragma once
// Reading typed values from JSON content. FieldReader<T>::Read(value, json, ctx)
// is specialised per type; a struct with `static void Properties(PropertyDeclaration<S>&)`
// reads as a JSON object through its property table. Game types add their own
// specialisation where they need a different shape.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class ContentLibrary;

// State of one build (a scene or a template instance): where we are, and the
// references that resolve once every object of the build exists.
struct ReadContext {
  ContentLocation where;
  ContentLibrary* library = nullptr;
  // Binds a reference once the build's objects exist: receives the object the path
  // names and, for "Path:Type", that object's first component of the type;
  // returns an error text (empty when bound).
  using Binder = std::function<std::string(SceneObject* target, Component* named)>;
  struct PendingRef {
    std::string path;
    std::string componentType;  // after the ":" of "Path:Type", or empty
    ContentLocation where;
    Binder bind;
  };
  std::vector<PendingRef>* pending = nullptr;
  // Checks that wait for the build's references, each returning an error text.
  struct PendingCheck {
    ContentLocation where;
    std::function<std::string()> check;
  };
  std::vector<PendingCheck>* checks = nullptr;

  [[noreturn]] void Fail(const std::string& what) const { where.Fail(what); }
  // Runs `check` once the build's objects exist, or now outside a build.
  void Defer(std::function<std::string()> check) {
    if (checks) {
      checks->push_back({where, std::move(check)});
      return;
    }
    const std::string fault = check();
    if (!fault.empty()) Fail(fault);
  }
};

const char* JsonTypeName(const Json& j);

template <class T, class Enable = void>
struct FieldReader;

template <>
struct FieldReader<bool> {
  static void Read(bool& out, const Json& j, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail(std::string("expected true or false, found ") + JsonTypeName(j));
    out = j.get<bool>();
  }
};

template <>
struct FieldReader<int> {
  static void Read(int& out, const Json& j, ReadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail(std::string("expected a whole number, found ") + JsonTypeName(j));
    const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                             : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                   j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) ctx.Fail("whole number " + JsonExcerpt(j) + " is out of range");
    out = j.get<int>();
  }
};

template <>
struct FieldReader<float> {
  static void Read(float& out, const Json& j, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail(std::string("expected a number, found ") + JsonTypeName(j));
    out = j.get<float>();
  }
};

template <>
struct FieldReader<std::string> {
  static void Read(std::string& out, const Json& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.Fail(std::string("expected a string, found ") + JsonTypeName(j));
    out = j.get<std::string>();
  }
};

void ReadFloats(const Json& j, ReadContext& ctx, float* out, size_t minCount, size_t maxCount, const char* what);

template <>
struct FieldReader<Vec3> {
  static void Read(Vec3& out, const Json& j, ReadContext& ctx) {
    float v[3];
    ReadFloats(j, ctx, v, 3, 3, "[x, y, z]");
    out = {v[0], v[1], v[2]};
  }
};

template <>
struct FieldReader<Vec2> {
  static void Read(Vec2& out, const Json& j, ReadContext& ctx) {
    float v[2];
    ReadFloats(j, ctx, v, 2, 2, "[x, y]");
    out = {v[0], v[1]};
  }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldReader<Quat> {
  static void Read(Quat& out, const Json& j, ReadContext& ctx) {
    float v[3];
    ReadFloats(j, ctx, v, 3, 3, "Euler angles [x, y, z]");
    out = Quat::Euler(v[0], v[1], v[2]);
  }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldReader<Color> {
  static void Read(Color& out, const Json& j, ReadContext& ctx);
};

// A list of layer names, or a raw bit mask.
template <>
struct FieldReader<LayerMask> {
  static void Read(LayerMask& out, const Json& j, ReadContext& ctx);
};

template <class T>
struct FieldReader<std::vector<T>> {
  static void Read(std::vector<T>& out, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail(std::string("expected a list, found ") + JsonTypeName(j));
    out.clear();
    out.resize(j.size());  // sized once: deferred references keep the element addresses
    const std::string base = ctx.where.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.where.field = base + "[" + std::to_string(i) + "]";
      FieldReader<T>::Read(out[i], j[i], ctx);
    }
    ctx.where.field = base;
  }
};

// A reference to an object of the same build, by its path of names from the
// file's top object ("Player/Model/Hurtbox"); null or "" leaves it empty. For a
// component type, the first component of that type on the named object, or the
// first of the type named after a colon ("Panel/Fill:Image").
template <class T>
struct FieldReader<Ref<T>> {
  static void Read(Ref<T>& out, const Json& j, ReadContext& ctx) {
    out.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) ctx.Fail(std::string("expected the path of an object, found ") + JsonTypeName(j));
    if (!ctx.pending) ctx.Fail("object references are not allowed here");
    constexpr bool kToComponent = !std::is_same_v<T, SceneObject> && !std::is_same_v<T, Node>;
    Ref<T>* slot = &out;
    std::string path = j.get<std::string>();
    std::string type;
    if (const size_t colon = path.rfind(':'); kToComponent && colon != std::string::npos) {
      type = path.substr(colon + 1);
      path.resize(colon);
    }
    ctx.pending->push_back({path, type, ctx.where, [slot, path](SceneObject* target, Component* named) -> std::string {
                              if constexpr (std::is_same_v<T, SceneObject>) {
                                *slot = Ref<T>(target);
                              } else if constexpr (std::is_same_v<T, Node>) {
                                *slot = Ref<T>(&target->node());
                              } else {
                                T* c = named ? dynamic_cast<T*>(named) : target->template GetComponent<T>();
                                if (!c) {
                                  return named ? "the component named on '" + path + "' is not a " + TypeName<T>()
                                               : "object '" + path + "' has no " + TypeName<T>() + " component";
                                }
                                *slot = Ref<T>(c);
                              }
                              return {};
                            }});
  }
};

template <class E>
struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(E& out, const Json& j, ReadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail(std::string("expected an enum value, found ") + JsonTypeName(j));
    out = static_cast<E>(j.get<int>());
  }
};

}  // namespace engine
