#pragma once
// Reading typed values from JSON content. FieldReader<T>::Read(value, json, ctx)
// is specialised per type; a struct with `static void Properties(PropertyDeclaration<S>&)`
// reads as a JSON object through its schema. Game types add their own
// specialisation where they need a different shape.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

using Json = nlohmann::json;

class ContentLibrary;

// State of one build (a scene or a template instance): where we are, and the
// references that resolve once every object of the build exists.
struct ReadContext {
  ContentLocation where;
  ContentLibrary* library = nullptr;
  // Binds a reference once the build's objects exist: receives the object the path
  // names, returns an error text (empty when bound).
  using Binder = std::function<std::string(SceneObject* target)>;
  struct PendingRef {
    std::string path;
    ContentLocation where;
    Binder bind;
  };
  std::vector<PendingRef>* pending = nullptr;

  [[noreturn]] void Fail(const std::string& what) const { where.Fail(what); }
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
// component type, the first component of that type on the named object.
template <class T>
struct FieldReader<Ref<T>> {
  static void Read(Ref<T>& out, const Json& j, ReadContext& ctx) {
    out.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) ctx.Fail(std::string("expected the path of an object, found ") + JsonTypeName(j));
    if (!ctx.pending) ctx.Fail("object references are not allowed here");
    Ref<T>* slot = &out;
    std::string path = j.get<std::string>();
    ctx.pending->push_back({path, ctx.where, [slot, path](SceneObject* target) -> std::string {
                              if constexpr (std::is_same_v<T, SceneObject>) {
                                *slot = Ref<T>(target);
                              } else if constexpr (std::is_same_v<T, Node>) {
                                *slot = Ref<T>(&target->node());
                              } else {
                                T* c = target->template GetComponent<T>();
                                if (!c) return "object '" + path + "' has no " + TypeName<T>() + " component";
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
