/*
 * Reads a .gltf or .glb file into a ModelAsset of nodes, meshes, materials and clips. Import loads
 * the bytes and passes them to Read, which parses them with tinygltf, using file callbacks that
 * vet each buffer path, and then runs a Converter. The Converter makes materials, the node tree,
 * each node's mesh and skin, and last the clips, in that order because later steps look things up
 * in tables the earlier ones fill. Geometry and poses are mirrored across x on the way. Faults in
 * the file reach the caller as ContentError prefixed with its name.
 */
#include "engine/assets/GltfImporter.h"

#include <tiny_gltf.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include "engine/assets/GltfAccessor.h"
#include "engine/assets/GltfClips.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/math/Mat4.h"

namespace engine {

namespace {

// Deeper node trees than this are refused, so a hostile file cannot exhaust the stack.
constexpr int kMaxNodeDepth = 128;

// Textures are not imported, so images are accepted undecoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Returning false would make tinygltf report the load as failed.
  return true;
}

// A .gltf names its buffer files by URI. Only regular files in the model's own
// folder (or below it) are read, so a file cannot make the importer read a device,
// a pipe or anything elsewhere on the machine.
struct BufferFolder {
  std::filesystem::path folder;

  bool Allows(const std::string& file) const {
    // Normalising first folds any ".." into the path before the comparison. With folder "models",
    // "models/sub/a.bin" becomes "sub/a.bin" and passes, while "models/../b.bin" becomes
    // "../b.bin" and is refused. An empty result means no relative path exists, for instance
    // between an absolute and a relative one.
    const std::filesystem::path relative = std::filesystem::path(file).lexically_normal().lexically_relative(folder);
    std::error_code ec;
    return !relative.empty() && *relative.begin() != ".." && std::filesystem::is_regular_file(file, ec) &&
           std::filesystem::file_size(file, ec) <= GltfImporter::kMaxFileBytes && !ec;
  }
};

// `folder` is the user pointer given to SetFsCallbacks, here and in ReadBuffer, so its type must
// stay BufferFolder.
bool BufferExists(const std::string& file, void* folder) { return static_cast<BufferFolder*>(folder)->Allows(file); }

// Leaves the path as written, so "~" or variables in a URI are not expanded into some other
// location before the folder check sees them.
std::string SamePath(const std::string& file, void*) { return file; }

bool ReadBuffer(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* folder) {
  // Applies the same rule as BufferExists, so reading does not depend on the loader having asked
  // that first.
  if (!static_cast<BufferFolder*>(folder)->Allows(file)) {
    if (err) *err += file + ": not a file in the model's folder\n";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream failed without reaching its end, which makes
  // this false.
  return static_cast<bool>(in) || in.eof();
}

bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "the importer writes no files\n";
  return false;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// glTF colour factors are linear; our shading works on gamma-encoded colours.
float LinearToGamma(double c) {
  // The sRGB curve: a straight line near black and a power above it. A linear 0.5 becomes 1.055 *
  // 0.5^(1/2.4) - 0.055, about 0.735. Clamping comes first, so factors above 1 lose their extra
  // brightness.
  const double v = std::clamp(c, 0.0, 1.0);
  return static_cast<float>(v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055);
}

// S * m * S with S = diag(-1, 1, 1, 1): the same transform seen in our mirrored frame.
Mat4 Mirrored(const Mat4& m) {
  Mat4 r = m;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      // An entry changes sign when exactly one of its indices is 0. The x translation at (0, 3)
      // flips, while (0, 0) would flip twice and so stays as it is.
      if ((row == 0) != (col == 0)) r.at(row, col) = -m.at(row, col);
    }
  }
  return r;
}

// Holds the state of one conversion and is meant for a single Run, since the tables below are
// appended to along the way. It refers to the tinygltf model, while the asset it returns has to
// own all its data.
class Converter {
 public:
  Converter(const tinygltf::Model& g, const ComponentRegistry& registry) : g_(g), registry_(registry) {}

  std::shared_ptr<ModelAsset> Run() {
    for (const std::string& e : g_.extensionsRequired) {
      // Quantised attributes are plain normalised integers, which accessors read anyway.
      if (e != "KHR_mesh_quantization") throw GltfFault("needs the extension " + e + ", which is not imported");
    }
    asset_ = std::make_shared<ModelAsset>();
    // Materials come first because primitives refer to them by index. Tree must finish before any
    // Renderer call, as a skin may name joints anywhere in the tree, and clips need the complete
    // `ours_` and `paths_`.
    Materials();
    Tree();
    for (size_t i = 0; i < asset_->nodes.size(); ++i) Renderer(i);
    ClipBuilder clips(g_, ours_, paths_, registry_);
    asset_->clips = clips.Build();
    return asset_;
  }

 private:
  // Range check for indices taken from the file; `what` should read well in front of the number,
  // as in "scene 3 does not exist".
  template <class T>
  const T& At(const std::vector<T>& list, int index, const std::string& what) const {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
      throw GltfFault(what + " " + std::to_string(index) + " does not exist");
    }
    return list[static_cast<size_t>(index)];
  }

  void Materials() {
    for (size_t i = 0; i < g_.materials.size(); ++i) {
      const tinygltf::Material& m = g_.materials[i];
      auto mat = std::make_shared<Material>();
      mat->name(m.name.empty() ? "Material" + std::to_string(i) : m.name);
      const auto& base = m.pbrMetallicRoughness.baseColorFactor;
      // A factor without exactly four numbers leaves the material's own default colour in place.
      // Alpha is a coverage value, not a light intensity, so it is clamped but not gamma-encoded.
      if (base.size() == 4) {
        mat->color(Color(LinearToGamma(base[0]), LinearToGamma(base[1]), LinearToGamma(base[2]),
                         static_cast<float>(std::clamp(base[3], 0.0, 1.0))));
      }
      const auto& glow = m.emissiveFactor;
      // Emission is set only if some channel is above zero, so ordinary materials do not carry the
      // property.
      if (glow.size() == 3 && (glow[0] > 0 || glow[1] > 0 || glow[2] > 0)) {
        mat->SetColor(Material::kEmission, Color(LinearToGamma(glow[0]), LinearToGamma(glow[1]), LinearToGamma(glow[2])));
      }
      // Only BLEND counts as transparent; MASK is handled like OPAQUE.
      mat->transparent(m.alphaMode == "BLEND");
      // Pushed for every glTF material in order, so an index in the file is also an index into
      // `materials_`.
      materials_.push_back(std::move(mat));
    }
  }

  // The scene's nodes, parents before children, with their names and poses.
  void Tree() {
    // Finds each node's single parent before anything is visited. Since no node has two parents
    // and every root has none, a walk down from the roots cannot enter a cycle: all members of a
    // cycle already have a parent inside it.
    std::vector<int> parentOf(g_.nodes.size(), -1);
    for (size_t i = 0; i < g_.nodes.size(); ++i) {
      for (int c : g_.nodes[i].children) {
        At(g_.nodes, c, "node " + std::to_string(i) + " lists a child: node");
        // Also catches a node listed twice by the same parent, because its entry is filled the
        // first time.
        if (parentOf[static_cast<size_t>(c)] >= 0 || static_cast<size_t>(c) == i) {
          throw GltfFault("node " + std::to_string(c) + " is the child of more than one node, or of itself");
        }
        parentOf[static_cast<size_t>(c)] = static_cast<int>(i);
      }
    }
    std::vector<int> roots;
    if (!g_.scenes.empty()) {
      // Without a default scene the first one is used. Nodes that belong only to other scenes keep
      // -1 in `ours_`, and a skin or channel that names them is a fault.
      const int scene = g_.defaultScene >= 0 ? g_.defaultScene : 0;
      for (int n : At(g_.scenes, scene, "scene").nodes) {
        At(g_.nodes, n, "the scene lists node");
        if (parentOf[static_cast<size_t>(n)] >= 0) {
          throw GltfFault("the scene lists node " + std::to_string(n) + ", which is the child of another node");
        }
        roots.push_back(n);
      }
    } else {
      // A file with no scenes takes every parentless node as a root.
      for (size_t i = 0; i < g_.nodes.size(); ++i) {
        if (parentOf[i] < 0) roots.push_back(static_cast<int>(i));
      }
    }
    // Must be sized and reset before the first Visit, which reads it to detect repeats.
    ours_.assign(g_.nodes.size(), -1);
    std::set<std::string> rootNames;
    for (int r : roots) Visit(r, -1, 0, rootNames);
  }

  // Adds one node and then its subtree, depth first, so a parent's asset index is always lower
  // than its children's. `siblingNames` belongs to the caller and is shared by the nodes under one
  // parent; names may repeat elsewhere in the tree.
  void Visit(int index, int parent, int depth, std::set<std::string>& siblingNames) {
    // Roots have depth 0, so a node at depth 128 is still accepted and its child is not.
    if (depth > kMaxNodeDepth) throw GltfFault("nodes nested more than " + std::to_string(kMaxNodeDepth) + " deep");
    const tinygltf::Node& n = g_.nodes[static_cast<size_t>(index)];
    // Child links were checked in Tree, so what this catches is a scene that lists the same root
    // twice.
    if (ours_[static_cast<size_t>(index)] >= 0) throw GltfFault("node " + std::to_string(index) + " appears twice in the scene");
    ModelAsset::Node node;
    node.name = n.name.empty() ? "Node" + std::to_string(index) : n.name;
    const std::string what = "node " + std::to_string(index) + " " + Quoted(node.name);
    // Paths join names with "/", and a property path ends in ":Type.property".
    if (node.name.find_first_of("/:") != std::string::npos) {
      throw GltfFault(what + ": a node name cannot hold \"/\" or \":\"");
    }
    // The generated "Node" names take part as well, so an unnamed node can clash with a sibling
    // that really has that name.
    if (!siblingNames.insert(node.name).second) {
      throw GltfFault(what + ": two nodes under one parent share this name, so a path to either is a guess");
    }
    node.parent = parent;
    Pose(n, node, what);
    // `paths_`, `glTFIndex_` and the asset's nodes grow together by one entry each, so this index
    // is right for all three. Adding to one without the others would shift every later lookup.
    const int ours = static_cast<int>(asset_->nodes.size());
    ours_[static_cast<size_t>(index)] = ours;
    paths_.push_back(parent < 0 ? node.name : paths_[static_cast<size_t>(parent)] + "/" + node.name);
    glTFIndex_.push_back(index);
    asset_->nodes.push_back(std::move(node));
    std::set<std::string> childNames;
    // The recursion gets the index and not a reference to the node, because pushing children may
    // reallocate the vector.
    for (int c : n.children) Visit(c, ours, depth + 1, childNames);
  }

  // Fills position, rotation and scale from either form glTF allows. A matrix is taken apart and
  // wins over separate values; parts that are absent keep the node's defaults.
  static void Pose(const tinygltf::Node& n, ModelAsset::Node& node, const std::string& what) {
    if (n.matrix.size() == 16) {
      Mat4 m;
      // Copied in file order, which is column by column. The reads below, with translation in
      // column 3, depend on Mat4 storing its numbers the same way.
      for (int k = 0; k < 16; ++k) m.m[k] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
      m = Mirrored(m);
      // After mirroring, the first three columns are the images of the axes: their lengths are the
      // scale and their directions the rotation.
      const Vec3 x{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, y{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
      const Vec3 z{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
      float sx = x.magnitude();
      const float sy = y.magnitude(), sz = z.magnitude();
      // Written as a negated "greater than" so that a NaN length fails too. The product test
      // catches infinite lengths. Dividing by sz and sy below needs them to be non-zero.
      if (!(sx > 0 && sy > 0 && sz > 0) || !std::isfinite(sx * sy * sz)) throw GltfFault(what + ": its matrix is singular");
      // A negative triple product means the matrix contains a reflection, which no rotation can
      // express, so the x scale takes the sign. For diag(-2, 1, 1) the lengths are 2, 1, 1, the
      // triple product is -2, and the scale becomes (-2, 1, 1) with no rotation. LookRotation gets
      // only z and y, so the flip does not disturb it.
      if (Vec3::Dot(Vec3::Cross(x, y), z) < 0) sx = -sx;
      node.position = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
      node.scale = {sx, sy, sz};
      node.rotation = Quat::LookRotation(z / sz, y / sy);
      return;
    }
    if (!n.matrix.empty()) throw GltfFault(what + ": a matrix has 16 numbers");
    const bool ok = (n.translation.empty() || n.translation.size() == 3) &&
                    (n.rotation.empty() || n.rotation.size() == 4) && (n.scale.empty() || n.scale.size() == 3);
    if (!ok) throw GltfFault(what + ": translation and scale have 3 numbers, rotation 4");
    auto f = [](double d) { return static_cast<float>(d); };
    // The same mirroring as for animation keys in GltfClips.cpp: x of a position, y and z of a
    // rotation, nothing for scale. The two must agree, or a node would jump when a clip starts to
    // drive it.
    if (!n.translation.empty()) node.position = {-f(n.translation[0]), f(n.translation[1]), f(n.translation[2])};
    if (!n.rotation.empty()) {
      node.rotation = Quat(f(n.rotation[0]), -f(n.rotation[1]), -f(n.rotation[2]), f(n.rotation[3])).normalized();
    }
    if (!n.scale.empty()) node.scale = {f(n.scale[0]), f(n.scale[1]), f(n.scale[2])};
    const Vec3 p = node.position, s = node.scale;
    const Quat q = node.rotation;
    // One infinity or NaN among the terms makes the whole sum non-finite, so a single test covers
    // all ten numbers.
    if (!std::isfinite(p.x + p.y + p.z + s.x + s.y + s.z + q.x + q.y + q.z + q.w)) {
      throw GltfFault(what + ": its pose holds a number that is not finite");
    }
  }

  // Gives one asset node its mesh, materials and bones; a node without a mesh is left alone, even
  // if it names a skin.
  void Renderer(size_t ours) {
    const tinygltf::Node& n = g_.nodes[static_cast<size_t>(glTFIndex_[ours])];
    if (n.mesh < 0) return;
    ModelAsset::Node& node = asset_->nodes[ours];
    const std::string what = "node " + Quoted(node.name);
    // Called for its range check alone, since MakeMesh indexes the mesh list directly.
    At(g_.meshes, n.mesh, what + ": mesh");
    // Has to come before MakeMesh: Skin verifies that every joint is in the tree, and Bind then
    // uses those joints unchecked. It runs for each node, cached mesh or not, because the bones
    // are stored on the node.
    if (n.skin >= 0) Skin(At(g_.skins, n.skin, what + ": skin"), node);
    // The skin is part of the key because bone weights, bone names and bind poses are stored in
    // the mesh. Nodes that use the same pair share one mesh, while the same geometry under two
    // skins is built twice.
    const auto key = std::make_pair(n.mesh, n.skin);
    auto it = meshes_.find(key);
    if (it == meshes_.end()) it = meshes_.emplace(key, MakeMesh(n.mesh, n.skin)).first;
    node.mesh = it->second.mesh;
    node.materials = it->second.materials;
  }

  // Translates a skin's joints into asset node indices, kept in the skin's order, since the joint
  // numbers in vertex weights are positions in this list.
  void Skin(const tinygltf::Skin& skin, ModelAsset::Node& node) {
    const std::string what = "skin " + Quoted(skin.name);
    if (skin.joints.empty()) throw GltfFault(what + ": has no joints");
    if (skin.joints.size() > GltfImporter::kMaxBonesPerSkin) {
      throw GltfFault(what + ": has " + std::to_string(skin.joints.size()) + " joints; the renderer skins with at most " +
                      std::to_string(GltfImporter::kMaxBonesPerSkin));
    }
    std::set<int> joints;
    for (int j : skin.joints) {
      if (j < 0 || static_cast<size_t>(j) >= ours_.size() || ours_[static_cast<size_t>(j)] < 0) {
        throw GltfFault(what + ": joint node " + std::to_string(j) + " is outside the scene's node tree");
      }
      node.bones.push_back(ours_[static_cast<size_t>(j)]);
      joints.insert(ours_[static_cast<size_t>(j)]);
    }
    if (skin.skeleton >= 0) {
      if (static_cast<size_t>(skin.skeleton) >= ours_.size() || ours_[static_cast<size_t>(skin.skeleton)] < 0) {
        throw GltfFault(what + ": its skeleton node " + std::to_string(skin.skeleton) + " is outside the scene's node tree");
      }
      node.rootBone = ours_[static_cast<size_t>(skin.skeleton)];
    } else {
      // The topmost joint: the first whose parent is not a joint itself.
      for (int b : node.bones) {
        // A joint at the top of the tree has parent -1, which is never in the set, so it
        // qualifies. The tree has no cycles, so some joint always does.
        if (!joints.count(asset_->nodes[static_cast<size_t>(b)].parent)) {
          node.rootBone = b;
          break;
        }
      }
    }
  }

  // What the cache keeps per mesh and skin: materials are held beside the mesh, one per submesh
  // and in the same order.
  struct MadeMesh {
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
  };

  // Merges all primitives of a glTF mesh into one Mesh with a submesh each. Both indices must have
  // been checked by the caller, as Renderer does.
  MadeMesh MakeMesh(int meshIndex, int skinIndex) {
    const tinygltf::Mesh& gm = g_.meshes[static_cast<size_t>(meshIndex)];
    auto mesh = std::make_shared<Mesh>();
    mesh->name = gm.name.empty() ? "Mesh" + std::to_string(meshIndex) : gm.name;
    const tinygltf::Skin* skin = skinIndex >= 0 ? &g_.skins[static_cast<size_t>(skinIndex)] : nullptr;
    MadeMesh made;
    bool allNormals = true;
    for (size_t p = 0; p < gm.primitives.size(); ++p) {
      const tinygltf::Primitive& prim = gm.primitives[p];
      const std::string what = "mesh " + Quoted(mesh->name) + " primitive " + std::to_string(p);
      // The call stands on the left of && on purpose: the other way round, one primitive without
      // normals would stop later ones from being appended at all.
      allNormals = Primitive(prim, skin, what, *mesh) && allNormals;
      // Primitives without a material share one default, so the list of materials stays as long as
      // the list of submeshes.
      made.materials.push_back(prim.material < 0 ? DefaultMaterial() : At(materials_, prim.material, what + ": material"));
    }
    if (skin) Bind(*skin, *mesh);
    // One primitive without normals is enough to trigger this for the whole mesh. It waits until
    // every vertex and triangle is in place.
    if (!allNormals) mesh->RecalculateNormals();
    made.mesh = std::move(mesh);
    return made;
  }

  // Appends one primitive as a submesh; returns whether it brought its own normals.
  bool Primitive(const tinygltf::Primitive& prim, const tinygltf::Skin* skin, const std::string& what, Mesh& mesh) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) {
      throw GltfFault(what + ": is not made of triangles (mode " + std::to_string(prim.mode) + ")");
    }
    auto attribute = [&](const char* name) {
      // Missing attributes come back as -1, the same value the checks below treat as absent.
      auto it = prim.attributes.find(name);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) throw GltfFault(what + ": has no POSITION");
    const std::vector<float> pos = ReadFloats(g_, attribute("POSITION"), 3, what + " POSITION");
    // POSITION sets the vertex count. Every other attribute must match it, because the loop below
    // indexes them all by vertex without further checks.
    const size_t count = pos.size() / 3;
    auto sameCount = [&](const std::vector<float>& v, size_t n, const char* name) {
      if (v.size() != count * n) throw GltfFault(what + ": " + name + " has not one element per vertex");
    };
    std::vector<float> normals, uvs, weights;
    std::vector<std::uint32_t> joints;
    if (attribute("NORMAL") >= 0) {
      normals = ReadFloats(g_, attribute("NORMAL"), 3, what + " NORMAL");
      sameCount(normals, 3, "NORMAL");
    }
    if (attribute("TEXCOORD_0") >= 0) {
      uvs = ReadFloats(g_, attribute("TEXCOORD_0"), 2, what + " TEXCOORD_0");
      sameCount(uvs, 2, "TEXCOORD_0");
    }
    // Joint and weight attributes are looked at only when the node has a skin; otherwise they are
    // ignored.
    if (skin) {
      if (attribute("JOINTS_1") >= 0 || attribute("WEIGHTS_1") >= 0) {
        throw GltfFault(what + ": has more than 4 weights a vertex; the renderer skins with 4");
      }
      if (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0) {
        throw GltfFault(what + ": is skinned but has no JOINTS_0 and WEIGHTS_0");
      }
      joints = ReadIntegers(g_, attribute("JOINTS_0"), 4, what + " JOINTS_0");
      weights = ReadFloats(g_, attribute("WEIGHTS_0"), 4, what + " WEIGHTS_0");
      if (joints.size() != count * 4) throw GltfFault(what + ": JOINTS_0 has not one element per vertex");
      sameCount(weights, 4, "WEIGHTS_0");
    }
    std::vector<std::uint32_t> indices;
    if (prim.indices >= 0) {
      indices = ReadIntegers(g_, prim.indices, 1, what + " indices");
    } else {
      // Without an index list the vertices are taken in order, three to a triangle.
      for (size_t i = 0; i < count; ++i) indices.push_back(static_cast<std::uint32_t>(i));
    }
    if (indices.size() % 3 != 0) throw GltfFault(what + ": its indices are not whole triangles");
    // Vertices already added by earlier primitives. Indices in the file start from 0 for each
    // primitive and are shifted by this amount.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    if (mesh.vertices.size() + count > std::numeric_limits<std::uint32_t>::max()) throw GltfFault(what + ": too many vertices");
    for (size_t v = 0; v < count; ++v) {
      mesh.vertices.push_back({-pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]});
      // Missing normals and uvs are filled with default values so these arrays stay parallel to
      // the vertices. If any primitive lacks normals, MakeMesh has them recalculated.
      mesh.normals.push_back(normals.empty() ? Vec3{} : Vec3{-normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]});
      mesh.uvs.push_back(uvs.empty() ? Vec2{} : Vec2{uvs[v * 2], uvs[v * 2 + 1]});
      if (skin) mesh.boneWeights.push_back(Weights(&joints[v * 4], &weights[v * 4], skin->joints.size(), what));
    }
    std::vector<std::uint32_t> list;
    list.reserve(indices.size());
    for (size_t t = 0; t < indices.size(); t += 3) {
      for (size_t k : {size_t{0}, size_t{2}, size_t{1}}) {  // mirrored, so the winding turns
        // Checked against this primitive's own count before the shift, or a bad index could land
        // on a vertex of another primitive. With base 4, the triangle 0, 1, 2 is stored as 4, 6,
        // 5.
        if (indices[t + k] >= count) {
          throw GltfFault(what + ": index " + std::to_string(indices[t + k]) + " is not one of its " +
                          std::to_string(count) + " vertices");
        }
        list.push_back(base + indices[t + k]);
      }
    }
    mesh.submeshes.push_back(std::move(list));
    return !normals.empty();
  }

  // Builds one vertex's four influences, with joint numbers left as positions in the skin's joint
  // list and the weights scaled to add up to 1.
  static BoneWeight Weights(const std::uint32_t* joints, const float* weights, size_t jointCount, const std::string& what) {
    BoneWeight w;
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      if (weights[k] < 0) throw GltfFault(what + ": WEIGHTS_0 holds a negative weight");
      // An unused slot may hold any joint number, so it is skipped before the range check and does
      // not cause a fault.
      if (weights[k] == 0) continue;
      if (joints[k] >= jointCount) {
        throw GltfFault(what + ": JOINTS_0 names joint " + std::to_string(joints[k]) + " of a skin with " +
                        std::to_string(jointCount));
      }
      w.bones[static_cast<size_t>(k)] = static_cast<int>(joints[k]);
      w.weights[static_cast<size_t>(k)] = weights[k];
      sum += weights[k];
    }
    if (sum <= 0) {
      // A vertex no joint moves follows the skin's first joint rigidly.
      w.weights[0] = 1;
      return w;
    }
    // Weights of 0.5 and 0.25 add up to 0.75 and become about 0.667 and 0.333. The early return
    // above keeps this from dividing by zero.
    for (float& f : w.weights) f /= sum;
    return w;
  }

  // Adds one bone name and one bind pose per joint, in the skin's joint order, so both line up
  // with the bones Skin put on the node and with the joint numbers in the weights.
  void Bind(const tinygltf::Skin& skin, Mesh& mesh) {
    const std::string what = "skin " + Quoted(skin.name);
    std::vector<float> matrices;
    if (skin.inverseBindMatrices >= 0) {
      matrices = ReadFloats(g_, skin.inverseBindMatrices, 16, what + " inverseBindMatrices");
      if (matrices.size() != skin.joints.size() * 16) throw GltfFault(what + ": has not one inverse bind matrix a joint");
    }
    for (size_t j = 0; j < skin.joints.size(); ++j) {
      mesh.boneNames.push_back(asset_->nodes[static_cast<size_t>(ours_[static_cast<size_t>(skin.joints[j])])].name);
      Mat4 m;
      if (!matrices.empty()) {
        for (int k = 0; k < 16; ++k) m.m[k] = matrices[j * 16 + static_cast<size_t>(k)];
      }
      // Bind poses are mirrored like the vertices and node poses; leaving one of the three in
      // glTF's frame would distort the skinned mesh. A skin without matrices uses a
      // default-constructed Mat4 for each joint.
      mesh.bindPoses.push_back(Mirrored(m));
    }
  }

  // Created on first use, so a file whose primitives all name materials never makes one.
  const std::shared_ptr<Material>& DefaultMaterial() {
    if (!defaultMaterial_) {
      defaultMaterial_ = std::make_shared<Material>();
      defaultMaterial_->name("Default");
    }
    return defaultMaterial_;
  }

  const tinygltf::Model& g_;
  const ComponentRegistry& registry_;
  std::shared_ptr<ModelAsset> asset_;
  // Written by Visit and read by Skin, Bind and ClipBuilder; the -1 entries are how they recognise
  // nodes outside the scene.
  std::vector<int> ours_;         // per glTF node: its index in the asset, or -1 when not in the scene
  std::vector<int> glTFIndex_;    // per asset node: its glTF node
  std::vector<std::string> paths_;  // per asset node: its path below the model's object
  std::vector<std::shared_ptr<Material>> materials_;
  std::shared_ptr<Material> defaultMaterial_;
  // Filled by Renderer, keyed by glTF mesh index and skin index.
  std::map<std::pair<int, int>, MadeMesh> meshes_;
};

// Loader messages can end in line breaks, which would spoil a one-line error.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

std::shared_ptr<ModelAsset> GltfImporter::Read(const std::string& bytes, const std::string& file,
                                               const ComponentRegistry& registry) {
  if (bytes.size() > kMaxFileBytes) throw ContentError(file + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  const std::string baseDir = std::filesystem::path(file).parent_path().string();
  // An empty parent path means the file is in the working directory, so "." stands in for it. The
  // loader keeps a pointer to this local object, which therefore has to live until loading is
  // done.
  BufferFolder folder{std::filesystem::path(baseDir.empty() ? "." : baseDir).lexically_normal()};
  loader.SetFsCallbacks({BufferExists, SamePath, ReadBuffer, RefuseWrite, &folder});
  tinygltf::Model g;
  std::string err, warn;
  // The loader takes an unsigned int, so kMaxFileBytes must stay below 4 GiB or this cast would
  // cut the length short.
  const auto length = static_cast<unsigned int>(bytes.size());
  bool ok = false;
  try {
    // The binary container begins with the letters "glTF", so the content picks the parser and the
    // file's extension plays no part.
    if (bytes.rfind("glTF", 0) == 0) {
      ok = loader.LoadBinaryFromMemory(&g, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()), length, baseDir);
    } else {
      ok = loader.LoadASCIIFromString(&g, &err, &warn, bytes.data(), length, baseDir);
    }
  } catch (const std::exception& e) {
    // An exception from the parser leaves `ok` false and ends up in the same ContentError as an
    // ordinary failure.
    err = e.what();
  }
  // Falls back to the warnings when the loader failed without giving an error.
  if (!ok) throw ContentError(file + ": not a readable glTF file: " + Trimmed(err.empty() ? warn : err));
  try {
    return Converter(g, registry).Run();
  } catch (const GltfFault& e) {
    // GltfFault messages say what is wrong inside the file but not which file, so the name is
    // added here.
    throw ContentError(file + ": " + e.what());
  }
}

std::shared_ptr<const ImportedModel> GltfImporter::Import(const std::filesystem::path& file,
                                                          const ComponentRegistry& registry) const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // Any failure to get a size is reported this way, including a path that is not a regular file on
  // platforms where that is an error.
  if (ec) throw ContentError(file.string() + ": file not found");
  // Checked before the buffer is allocated, so an oversized file costs no memory. Read repeats the
  // test for callers that bring their own bytes.
  if (size > kMaxFileBytes) throw ContentError(file.string() + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  // A short read sets the stream's fail state, so a file that shrank after its size was taken is
  // refused and not padded with zeros.
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    throw ContentError(file.string() + ": cannot be read");
  }
  return Read(bytes, file.string(), registry);
}

// One importer serves both extensions, because Read tells the two formats apart by their content.
void AddModelImporters(ContentLibrary& library) {
  auto importer = std::make_shared<GltfImporter>();
  library.AddImporter(".glb", importer);
  library.AddImporter(".gltf", importer);
}

}  // namespace engine
