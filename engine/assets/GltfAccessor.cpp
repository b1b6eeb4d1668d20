/*
 * Turns raw buffer bytes into flat arrays of numbers. Both readers first call Locate, which
 * follows the accessor to its buffer view and then its buffer, throws GltfFault on a mismatch and
 * returns a Layout. They then step through the elements by stride and pass each component to
 * Component, which decodes it by its stored type into a double that the reader narrows to float or
 * 32-bit unsigned. AccessorCount does not go through Locate, so it checks the accessor index
 * alone.
 */
#include "engine/assets/GltfAccessor.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A file may not claim more than this many elements in one accessor.
constexpr size_t kMaxElements = size_t{1} << 24;

// Serves fault messages alone: a component count not listed here changes the wording to "?" and
// nothing else.
const char* TypeName(int components) {
  switch (components) {
    case 1: return "SCALAR";
    case 2: return "VEC2";
    case 3: return "VEC3";
    case 4: return "VEC4";
    case 16: return "MAT4";
    default: return "?";
  }
}

// Where each element starts in its buffer, once every byte it reads is known to be there.
struct Layout {
  // Points into the model's own buffer data, so a Layout is good only while the model is alive and
  // its buffers are unchanged.
  const unsigned char* first = nullptr;
  // Bytes from the start of one element to the start of the next, which exceeds the element's size
  // when attributes are interleaved.
  size_t stride = 0;
  size_t count = 0;
  int componentType = 0;
  size_t componentSize = 0;
  bool normalized = false;
};

// The checks run from accessor to view to buffer, because each index must be in range before it is
// used to reach the next. A type whose component count differs from `components` is a fault, not a
// conversion, so callers can rely on the number of values per element.
Layout Locate(const tinygltf::Model& model, int index, int components, const std::string& what) {
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
    throw GltfFault(what + ": no accessor " + std::to_string(index));
  }
  const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
  const std::string name = what + " (accessor " + std::to_string(index) + ")";
  if (a.sparse.isSparse) throw GltfFault(name + ": sparse accessors are not supported");
  if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) {
    throw GltfFault(name + ": expected " + TypeName(components) + " elements");
  }
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (size <= 0) throw GltfFault(name + ": unknown component type " + std::to_string(a.componentType));
  if (a.count > kMaxElements) throw GltfFault(name + ": " + std::to_string(a.count) + " elements is too many");
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) {
    throw GltfFault(name + ": no buffer view " + std::to_string(a.bufferView));
  }
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
  if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) {
    throw GltfFault(name + ": its buffer view names no buffer " + std::to_string(view.buffer));
  }
  const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
  Layout l;
  l.componentType = a.componentType;
  l.componentSize = static_cast<size_t>(size);
  l.normalized = a.normalized;
  l.count = a.count;
  const size_t element = l.componentSize * static_cast<size_t>(components);
  // A byteStride of 0 means tightly packed. A VEC3 of floats is 3 * 4 = 12 bytes, so packed data
  // steps by 12, while a view that interleaves a position and a normal steps by 24.
  l.stride = view.byteStride == 0 ? element : view.byteStride;
  if (l.stride < element) throw GltfFault(name + ": its stride is shorter than an element");
  // All in 64 bits from numbers capped above, so nothing here wraps.
  const std::uint64_t viewEnd = std::uint64_t{view.byteOffset} + view.byteLength;
  if (viewEnd > data.size()) throw GltfFault(name + ": its buffer view runs past the end of its buffer");
  if (l.count > 0) {
    // The last element needs its own size, not a whole stride, since an interleaved view may end
    // right after it. Ten 12-byte elements at offset 12 with stride 24 need 12 + 24 * 9 + 12 = 240
    // bytes. An empty accessor skips this, as count - 1 would wrap.
    const std::uint64_t last = std::uint64_t{a.byteOffset} + std::uint64_t{l.stride} * (l.count - 1) + element;
    if (last > view.byteLength) throw GltfFault(name + ": its elements run past the end of its buffer view");
  }
  l.first = data.data() + view.byteOffset + a.byteOffset;
  return l;
}

template <class T>
T Load(const unsigned char* p) {
  T v;
  // Copied instead of cast, because an offset taken from a file need not be aligned for T.
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A double holds every integer of up to 32 bits and every float exactly, so one return type can
// serve both readers.
double Component(const Layout& l, const unsigned char* p) {
  switch (l.componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const double v = Load<std::int8_t>(p);
      // Signed types reach one step further below zero than above it: 127 gives 1, but -128 / 127
      // is about -1.008 and is clamped to -1.
      return l.normalized ? std::max(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return Load<std::uint8_t>(p) / (l.normalized ? 255.0 : 1.0);
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      const double v = Load<std::int16_t>(p);
      return l.normalized ? std::max(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Load<std::uint16_t>(p) / (l.normalized ? 65535.0 : 1.0);
    case TINYGLTF_COMPONENT_TYPE_INT: return Load<std::int32_t>(p);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return Load<std::uint32_t>(p);
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return Load<float>(p);
    case TINYGLTF_COMPONENT_TYPE_DOUBLE: return Load<double>(p);
    default: return 0;
  }
}

}  // namespace

size_t AccessorCount(const tinygltf::Model& model, int index, const std::string& what) {
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
    throw GltfFault(what + ": no accessor " + std::to_string(index));
  }
  return model.accessors[static_cast<size_t>(index)].count;
}

std::vector<float> ReadFloats(const tinygltf::Model& model, int index, int components, const std::string& what) {
  const Layout l = Locate(model, index, components, what);
  std::vector<float> out;
  out.reserve(l.count * static_cast<size_t>(components));
  for (size_t i = 0; i < l.count; ++i) {
    // Values come out element after element, so component c of element i lands at out[i *
    // components + c].
    const unsigned char* e = l.first + i * l.stride;
    for (int c = 0; c < components; ++c) {
      const float v = static_cast<float>(Component(l, e + static_cast<size_t>(c) * l.componentSize));
      // Callers lean on this check: a NaN would slip through comparisons such as the tests for a
      // negative weight or a falling key time.
      if (!std::isfinite(v)) throw GltfFault(what + " (accessor " + std::to_string(index) + "): holds a number that is not finite");
      out.push_back(v);
    }
  }
  return out;
}

std::vector<std::uint32_t> ReadIntegers(const tinygltf::Model& model, int index, int components,
                                        const std::string& what) {
  const Layout l = Locate(model, index, components, what);
  // Signed and floating types are refused because casting a negative or too large double to uint32
  // below has no defined result.
  if (l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
      l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
      l.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
    throw GltfFault(what + " (accessor " + std::to_string(index) + "): expected unsigned integers");
  }
  std::vector<std::uint32_t> out;
  out.reserve(l.count * static_cast<size_t>(components));
  for (size_t i = 0; i < l.count; ++i) {
    const unsigned char* e = l.first + i * l.stride;
    for (int c = 0; c < components; ++c) {
      out.push_back(static_cast<std::uint32_t>(Component(l, e + static_cast<size_t>(c) * l.componentSize)));
    }
  }
  return out;
}

}  // namespace engine
