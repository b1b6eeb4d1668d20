#pragma once
// Reads a glTF accessor's elements as floats or indices, checking every offset,
// stride and count against its buffer first: a file is never trusted to stay in
// bounds. Faults throw GltfFault with what is wrong.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace engine {

class GltfFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The elements of accessor `index` with `components` numbers each (3 for a VEC3),
// normalised integers read as 0..1 (or -1..1); `what` names it in a fault.
std::vector<float> ReadFloats(const tinygltf::Model& model, int index, int components, const std::string& what);
// Unsigned integer elements (indices, joint numbers), `components` each.
std::vector<std::uint32_t> ReadIntegers(const tinygltf::Model& model, int index, int components,
                                        const std::string& what);
// The number of elements of accessor `index`.
size_t AccessorCount(const tinygltf::Model& model, int index, const std::string& what);

}  // namespace engine
