#pragma once
// Small glTF files made in code with tinygltf, so each test shows the file it
// reads: a skinned strip of two bones with two animations, which a test may
// break in one place before writing it out.
//
// In glTF's own frame (right-handed, +y up): node "Armature" holds the bones
// "Root" (at the origin) and its child "Tip" (1 up), a "Marker" 2 along +x turned
// 90 degrees about +y, and "Body", a strip from y 0 to 2 at x 0.2..0.6 facing +z,
// skinned to Root (bottom row), both halves and halves (middle), Tip (top). Its
// lower half uses material "Skin", its upper half "Cloth". "Bend" moves Root 1
// along +x and turns Tip 90 degrees about +z over 1 s; "Hop" steps Root up 1 at 0.5 s.

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace gltf_fixture {

class Builder {
 public:
  tinygltf::Model model;

  Builder() {
    model.asset.version = "2.0";
    model.buffers.emplace_back();
  }

  // An accessor over new bytes at the end of the one buffer.
  template <class T>
  int Accessor(const std::vector<T>& values, int type, int componentType, size_t count) {
    auto& data = model.buffers[0].data;
    while (data.size() % 4 != 0) data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = values.size() * sizeof(T);
    data.resize(data.size() + view.byteLength);
    std::memcpy(data.data() + view.byteOffset, values.data(), view.byteLength);
    model.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
    a.type = type;
    a.componentType = componentType;
    a.count = count;
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size()) - 1;
  }
  int Floats(const std::vector<float>& v, int type, int perElement) {
    const int a = Accessor(v, type, TINYGLTF_COMPONENT_TYPE_FLOAT, v.size() / static_cast<size_t>(perElement));
    // Bounds on positions and times, as writers give them.
    if (type == TINYGLTF_TYPE_SCALAR || type == TINYGLTF_TYPE_VEC3) {
      std::vector<double> lo(static_cast<size_t>(perElement), 1e30), hi(static_cast<size_t>(perElement), -1e30);
      for (size_t i = 0; i < v.size(); ++i) {
        lo[i % lo.size()] = std::min(lo[i % lo.size()], double{v[i]});
        hi[i % hi.size()] = std::max(hi[i % hi.size()], double{v[i]});
      }
      model.accessors[static_cast<size_t>(a)].minValues = lo;
      model.accessors[static_cast<size_t>(a)].maxValues = hi;
    }
    return a;
  }
  int Node(const std::string& name, std::vector<double> translation = {}, std::vector<double> rotation = {}) {
    tinygltf::Node n;
    n.name = name;
    n.translation = std::move(translation);
    n.rotation = std::move(rotation);
    model.nodes.push_back(n);
    return static_cast<int>(model.nodes.size()) - 1;
  }
  int Material(const std::string& name, std::vector<double> color, std::vector<double> emission = {0, 0, 0}) {
    tinygltf::Material m;
    m.name = name;
    m.pbrMetallicRoughness.baseColorFactor = std::move(color);
    m.emissiveFactor = std::move(emission);
    model.materials.push_back(m);
    return static_cast<int>(model.materials.size()) - 1;
  }
  void Channel(tinygltf::Animation& anim, int node, const std::string& path, const std::vector<float>& times,
               const std::vector<float>& values, int type, int perElement, const std::string& interpolation = "LINEAR") {
    tinygltf::AnimationSampler s;
    s.input = Floats(times, TINYGLTF_TYPE_SCALAR, 1);
    s.output = Floats(values, type, perElement);
    s.interpolation = interpolation;
    anim.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    c.sampler = static_cast<int>(anim.samplers.size()) - 1;
    c.target_node = node;
    c.target_path = path;
    anim.channels.push_back(c);
  }

  // A .glb, or with `binary` false a .gltf with its buffer inline, or beside it
  // as the file its buffer's uri names.
  bool Write(const std::string& path, bool binary = true) const {
    tinygltf::TinyGLTF writer;
    const bool inline_ = model.buffers[0].uri.empty();
    return writer.WriteGltfSceneToFile(&model, path, false, inline_, false, binary);
  }
};

// Node indices of the strip.
enum StripNode { kArmature = 0, kRoot, kTip, kMarker, kBody };

inline Builder Strip() {
  Builder b;
  const float s45 = 0.70710678f;
  b.Node("Armature");
  b.Node("Root");
  b.Node("Tip", {0, 1, 0});
  b.Node("Marker", {2, 0, 0}, {0, s45, 0, s45});
  b.Node("Body");
  b.model.nodes[kArmature].children = {kRoot, kMarker, kBody};
  b.model.nodes[kRoot].children = {kTip};
  b.model.nodes[kBody].mesh = 0;
  b.model.nodes[kBody].skin = 0;
  tinygltf::Scene scene;
  scene.nodes = {kArmature};
  b.model.scenes.push_back(scene);
  b.model.defaultScene = 0;

  // Rows at y 0, 1, 2; two vertices a row. Unnormalised weights (2, 2) in the middle.
  const std::vector<float> positions = {0.2f, 0, 0, 0.6f, 0, 0, 0.2f, 1, 0, 0.6f, 1, 0, 0.2f, 2, 0, 0.6f, 2, 0};
  const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const std::vector<std::uint8_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 2, 2, 0, 0, 2, 2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Counter-clockwise seen from +z: glTF's front faces.
  const std::vector<std::uint16_t> lower = {0, 1, 3, 0, 3, 2};
  const std::vector<std::uint16_t> upper = {2, 3, 5, 2, 5, 4};
  const int pos = b.Floats(positions, TINYGLTF_TYPE_VEC3, 3);
  const int nor = b.Floats(normals, TINYGLTF_TYPE_VEC3, 3);
  const int jnt = b.Accessor(joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 6);
  const int wgt = b.Floats(weights, TINYGLTF_TYPE_VEC4, 4);
  const int skin = b.Material("Skin", {1, 0, 0, 1});
  const int cloth = b.Material("Cloth", {0, 0, 1, 1}, {0, 1, 0});
  tinygltf::Mesh mesh;
  mesh.name = "Strip";
  for (const auto& [indices, material] : {std::pair{lower, skin}, std::pair{upper, cloth}}) {
    tinygltf::Primitive p;
    p.attributes = {{"POSITION", pos}, {"NORMAL", nor}, {"JOINTS_0", jnt}, {"WEIGHTS_0", wgt}};
    p.indices = b.Accessor(indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, indices.size());
    p.material = material;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    mesh.primitives.push_back(p);
  }
  b.model.meshes.push_back(mesh);

  tinygltf::Skin s;
  s.name = "StripSkin";
  s.joints = {kRoot, kTip};
  s.inverseBindMatrices = b.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,  //
                                    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                                   TINYGLTF_TYPE_MAT4, 16);
  b.model.skins.push_back(s);

  tinygltf::Animation bend;
  bend.name = "Bend";
  b.Channel(bend, kRoot, "translation", {0, 1}, {0, 0, 0, 1, 0, 0}, TINYGLTF_TYPE_VEC3, 3);
  b.Channel(bend, kTip, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, s45, s45}, TINYGLTF_TYPE_VEC4, 4);
  b.model.animations.push_back(bend);
  tinygltf::Animation hop;
  hop.name = "Hop";
  b.Channel(hop, kRoot, "translation", {0, 0.5f}, {0, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3, "STEP");
  b.model.animations.push_back(hop);
  return b;
}

}  // namespace gltf_fixture
