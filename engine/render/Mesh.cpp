/*
 * Builds the primitive meshes in code and reads other meshes from JSON. The Make functions append
 * vertices and quads without caring about winding; Primitive then runs OrientTriangles over each
 * result and keeps them in a map made on first use. FromJson checks the data as it copies it,
 * throwing through Bad, and computes normals last if none were given. The field reader at the end
 * chooses between null, an inline object, a primitive and a mesh file shared through the content
 * library.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <map>

#include "engine/content/ContentLibrary.h"

namespace engine {

namespace {

// Atomic, so meshes constructed on different threads still get different numbers. Counting starts
// at 1.
std::uint64_t NextUid() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

constexpr int kSphereSegments = 24;
constexpr int kSphereRings = 16;
constexpr int kPlaneCells = 10;
constexpr float kPlaneSize = 10.0f;

// Front faces wind so that Cross(b - a, c - a) points out of the surface (in our
// left-handed world that is clockwise as seen from the front).
void OrientTriangles(Mesh& m) {
  for (auto& list : m.submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const Vec3& a = m.vertices[list[t]];
      // The sum of the corner normals stands for the outward direction. Only the sign of the dot
      // product matters, so it needs no normalizing.
      const Vec3 n = m.normals[list[t]] + m.normals[list[t + 1]] + m.normals[list[t + 2]];
      if (Vec3::Dot(Vec3::Cross(m.vertices[list[t + 1]] - a, m.vertices[list[t + 2]] - a), n) < 0) {
        // Swapping two corners reverses the cross product. Triangles with no area, such as those
        // at a sphere's top pole, give 0 and stay as they are.
        std::swap(list[t + 1], list[t + 2]);
      }
    }
  }
}

void AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

// Splits the quad along the a-c diagonal, so the corners must be passed in order around its edge:
// 4, 5, 6, 7 becomes 4, 5, 6 and 4, 6, 7.
void AddQuad(std::vector<std::uint32_t>& idx, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  for (std::uint32_t i : {a, b, c, a, c, d}) idx.push_back(i);
}

std::shared_ptr<Mesh> MakeCube() {
  auto m = std::make_shared<Mesh>();
  m->name = "cube";
  m->submeshes.resize(1);
  // Each face gets four vertices of its own, 24 in total, because corners shared between faces
  // could not hold a separate flat normal for each.
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes across the face, chosen so uv (0,0) sits at the face's bottom-left seen from outside.
    const Vec3 up = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    // The top and bottom faces take z as up because y would be parallel to their normal and make
    // this product zero.
    const Vec3 right = Vec3::Cross(up, n);
    const auto base = static_cast<std::uint32_t>(m->vertices.size());
    AddVertex(*m, (n - right - up) * 0.5f, n, {0, 0});
    AddVertex(*m, (n + right - up) * 0.5f, n, {1, 0});
    AddVertex(*m, (n + right + up) * 0.5f, n, {1, 1});
    AddVertex(*m, (n - right + up) * 0.5f, n, {0, 1});
    AddQuad(m->submeshes[0], base, base + 1, base + 2, base + 3);
  }
  return m;
}

// A sphere of radius 0.5 whose two halves are pulled apart by `stretch` (a capsule).
std::shared_ptr<Mesh> MakeRound(const char* name, float stretch) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  m->submeshes.resize(1);
  // Each half runs from k = 0 to 8. The sphere skips the second equator ring and has 17 rings; the
  // capsule keeps both, 18 in total, and the band between them becomes its straight side.
  const int half = kSphereRings / 2;
  int rings = 0;
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k <= half; ++k) {
      if (stretch == 0 && side == 1 && k == 0) continue;  // a sphere shares its equator
      const float phi = Mathf::PI * static_cast<float>(side * half + k) / kSphereRings;
      const float y = std::cos(phi), r = std::sin(phi);
      const float offset = side == 0 ? stretch * 0.5f : -stretch * 0.5f;
      // Runs one step past the last segment: the 25th vertex repeats the first position but has u
      // = 1 instead of 0, so the texture does not run backwards across the seam.
      for (int s = 0; s <= kSphereSegments; ++s) {
        const float theta = 2 * Mathf::PI * static_cast<float>(s) / kSphereSegments;
        const Vec3 n{r * std::cos(theta), y, r * std::sin(theta)};
        // Equals 0.5 + y / height, with height 1 + stretch. For the capsule the top at y = 1 gives
        // 1, the upper equator ring at y = 0.5 gives 0.75 and the bottom gives 0.
        const float v = 1.0f - (0.5f - (n.y * 0.5f + offset) / (1.0f + stretch));
        AddVertex(*m, n * 0.5f + Vec3{0, offset, 0}, n, {static_cast<float>(s) / kSphereSegments, v});
      }
      ++rings;
    }
  }
  const auto row = static_cast<std::uint32_t>(kSphereSegments + 1);
  // Joins each ring to the next, so there is one band fewer than rings. Vertex s of ring k is at k
  // * 25 + s.
  for (int k = 0; k + 1 < rings; ++k) {
    for (int s = 0; s < kSphereSegments; ++s) {
      const std::uint32_t a = static_cast<std::uint32_t>(k) * row + static_cast<std::uint32_t>(s);
      AddQuad(m->submeshes[0], a, a + 1, a + 1 + row, a + row);
    }
  }
  return m;
}

std::shared_ptr<Mesh> MakePlane() {
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  m->submeshes.resize(1);
  // Ten cells need eleven vertices along each side, 121 in all.
  const int n = kPlaneCells + 1;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / kPlaneCells, v = static_cast<float>(z) / kPlaneCells;
      AddVertex(*m, {(u - 0.5f) * kPlaneSize, 0, (v - 0.5f) * kPlaneSize}, {0, 1, 0}, {u, v});
    }
  }
  for (int z = 0; z < kPlaneCells; ++z) {
    for (int x = 0; x < kPlaneCells; ++x) {
      const auto a = static_cast<std::uint32_t>(z * n + x);
      // In this order the triangles face down: edges (1,0,0) and (1,0,1) have the cross product
      // (0,-1,0). OrientTriangles turns them to match the upward normals.
      AddQuad(m->submeshes[0], a, a + 1, a + 1 + static_cast<std::uint32_t>(n), a + static_cast<std::uint32_t>(n));
    }
  }
  return m;
}

std::shared_ptr<Mesh> MakeQuad() {
  auto m = std::make_shared<Mesh>();
  m->name = "quad";
  m->submeshes.resize(1);
  const Vec3 n{0, 0, -1};
  AddVertex(*m, {-0.5f, -0.5f, 0}, n, {0, 0});
  AddVertex(*m, {0.5f, -0.5f, 0}, n, {1, 0});
  AddVertex(*m, {0.5f, 0.5f, 0}, n, {1, 1});
  AddVertex(*m, {-0.5f, 0.5f, 0}, n, {0, 1});
  AddQuad(m->submeshes[0], 0, 1, 2, 3);
  return m;
}

// Never returns, and the checks below depend on that: the code after them uses the value as
// already valid.
[[noreturn]] void Bad(const std::string& file, const std::string& what) { throw ContentError(file + ": " + what); }

template <size_t N>
void ReadVectors(const Json& j, const char* key, const std::string& file, std::vector<std::array<float, N>>& out) {
  // FromJson passes the same vector for positions and normals. Without this clear, a mesh with no
  // "normals" would get its positions as normals.
  out.clear();
  if (!j.contains(key)) return;
  const Json& list = j.at(key);
  if (!list.is_array()) Bad(file, std::string("\"") + key + "\" must be a list");
  out.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    if (!e.is_array() || e.size() != N) {
      Bad(file, std::string("\"") + key + "\"[" + std::to_string(i) + "] must be a list of " + std::to_string(N) +
                    " numbers");
    }
    std::array<float, N> v{};
    for (size_t k = 0; k < N; ++k) {
      if (!e[k].is_number()) Bad(file, std::string("\"") + key + "\"[" + std::to_string(i) + "] must hold numbers");
      v[k] = e[k].get<float>();
    }
    out.push_back(v);
  }
}

std::vector<std::uint32_t> ReadIndices(const Json& list, const std::string& what, const std::string& file,
                                       size_t vertexCount) {
  if (!list.is_array()) Bad(file, what + " must be a list of vertex indices");
  // An empty list passes and gives a submesh without triangles.
  if (list.size() % 3 != 0) Bad(file, what + " must hold whole triangles (a multiple of 3 indices)");
  std::vector<std::uint32_t> out;
  out.reserve(list.size());
  for (const Json& i : list) {
    // The type is tested first because converting a non-number would throw the JSON library's own
    // error instead of ContentError. With 4 vertices, 0 to 3 are accepted.
    if (!i.is_number_integer() || i.get<long long>() < 0 || static_cast<size_t>(i.get<long long>()) >= vertexCount) {
      Bad(file, what + " holds " + JsonExcerpt(i) + ", which is not one of the " + std::to_string(vertexCount) + " vertices");
    }
    out.push_back(i.get<std::uint32_t>());
  }
  return out;
}

}  // namespace

Mesh::Mesh() : uid_(NextUid()) {}

size_t Mesh::indexCount() const {
  size_t n = 0;
  for (const auto& s : submeshes) n += s.size();
  return n;
}

// Replaces any existing normals. Indices are not checked here, so they must already be within
// vertices.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3{});
  for (const auto& list : submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const Vec3& a = vertices[list[t]];
      // Left unnormalized on purpose of weighting: its length is twice the triangle's area, so
      // large triangles count for more at a shared vertex. The direction follows the winding.
      const Vec3 n = Vec3::Cross(vertices[list[t + 1]] - a, vertices[list[t + 2]] - a);
      for (int k = 0; k < 3; ++k) normals[list[t + static_cast<size_t>(k)]] += n;
    }
  }
  for (auto& n : normals) n = n.normalized();
  ++version;
}

// Must list the same names as the map in Primitive. The field reader asks here first, so a name
// found only here would yield a null mesh, and one found only in the map would be looked up as a
// file.
bool Mesh::IsPrimitive(const std::string& name) {
  return name == "cube" || name == "sphere" || name == "capsule" || name == "plane" || name == "quad";
}

std::shared_ptr<const Mesh> Mesh::Primitive(const std::string& name) {
  // Initialized once, even with several threads calling; later calls only look up the name, and an
  // unknown one gives null.
  static const std::map<std::string, std::shared_ptr<const Mesh>> primitives = [] {
    std::map<std::string, std::shared_ptr<const Mesh>> p;
    for (auto m : {MakeCube(), MakeRound("sphere", 0.0f), MakeRound("capsule", 1.0f), MakePlane(), MakeQuad()}) {
      OrientTriangles(*m);
      p[m->name] = m;
    }
    return p;
  }();
  auto it = primitives.find(name);
  return it == primitives.end() ? nullptr : it->second;
}

std::shared_ptr<Mesh> Mesh::FromJson(const Json& j, const std::string& file) {
  if (!j.is_object()) Bad(file, "a mesh must be an object with \"vertices\" and \"indices\"");
  // Rejects unknown keys up front, so a misspelt "normal" is an error instead of a silently
  // missing list.
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const char* known[] = {"name", "vertices", "normals", "uvs", "indices", "submeshes", "boneWeights", "bones"};
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Bad(file, "unknown mesh field \"" + it.key() + "\"");
  }
  auto m = std::make_shared<Mesh>();
  m->name = j.value("name", std::string());
  std::vector<std::array<float, 3>> v3;
  ReadVectors<3>(j, "vertices", file, v3);
  if (v3.empty()) Bad(file, "a mesh needs \"vertices\"");
  for (const auto& v : v3) m->vertices.push_back({v[0], v[1], v[2]});
  ReadVectors<3>(j, "normals", file, v3);
  for (const auto& v : v3) m->normals.push_back({v[0], v[1], v[2]});
  std::vector<std::array<float, 2>> v2;
  ReadVectors<2>(j, "uvs", file, v2);
  for (const auto& v : v2) m->uvs.push_back({v[0], v[1]});
  const size_t n = m->vertices.size();
  if (!m->normals.empty() && m->normals.size() != n) Bad(file, "\"normals\" must have one entry per vertex");
  if (!m->uvs.empty() && m->uvs.size() != n) Bad(file, "\"uvs\" must have one entry per vertex");
  // Guarantees one uv per vertex; the normals get the same guarantee at the end of the function.
  if (m->uvs.empty()) m->uvs.assign(n, Vec2{});
  // When both keys are present, "submeshes" is used and "indices" is not read.
  if (j.contains("submeshes")) {
    const Json& subs = j.at("submeshes");
    if (!subs.is_array() || subs.empty()) Bad(file, "\"submeshes\" must be a list of index lists");
    for (size_t i = 0; i < subs.size(); ++i) {
      m->submeshes.push_back(ReadIndices(subs[i], "\"submeshes\"[" + std::to_string(i) + "]", file, n));
    }
  } else if (j.contains("indices")) {
    m->submeshes.push_back(ReadIndices(j.at("indices"), "\"indices\"", file, n));
  } else {
    Bad(file, "a mesh needs \"indices\" or \"submeshes\"");
  }
  if (j.contains("boneWeights")) {
    const Json& list = j.at("boneWeights");
    if (!list.is_array() || list.size() != n) Bad(file, "\"boneWeights\" must have one entry per vertex");
    for (const Json& w : list) {
      // Starts zeroed, so unused slots carry no weight: bones [2] with weights [1] is stored as
      // 2,0,0,0 and 1,0,0,0.
      BoneWeight bw;
      const Json* bones = w.is_object() && w.contains("bones") ? &w.at("bones") : nullptr;
      const Json* weights = w.is_object() && w.contains("weights") ? &w.at("weights") : nullptr;
      if (!bones || !weights || !bones->is_array() || !weights->is_array() || bones->size() > 4 ||
          weights->size() != bones->size()) {
        Bad(file, "each bone weight must be {\"bones\": [up to 4], \"weights\": [as many]}");
      }
      for (size_t k = 0; k < bones->size(); ++k) {
        if (!(*bones)[k].is_number_integer() || !(*weights)[k].is_number()) {
          Bad(file, "bone weights must hold bone numbers and weights");
        }
        bw.bones[k] = (*bones)[k].get<int>();
        bw.weights[k] = (*weights)[k].get<float>();
      }
      m->boneWeights.push_back(bw);
    }
  }
  if (j.contains("bones")) {
    const Json& list = j.at("bones");
    if (!list.is_array()) Bad(file, "\"bones\" must be a list of bone names");
    for (const Json& b : list) {
      if (!b.is_string()) Bad(file, "\"bones\" must be a list of bone names");
      m->boneNames.push_back(b.get<std::string>());
    }
  }
  // Has to follow the submeshes, whose triangles it reads. File meshes do not pass through
  // OrientTriangles, so the winding in the file decides which way these normals point.
  if (m->normals.empty()) m->RecalculateNormals();
  return m;
}

void FieldReader<std::shared_ptr<const Mesh>>::Read(std::shared_ptr<const Mesh>& out, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (j.is_object()) {
    try {
      // An inline mesh is built anew for this field rather than shared, and its errors name the
      // file being read.
      out = Mesh::FromJson(j, ctx.where.file);
    } catch (const ContentError& e) {
      ctx.Fail(e.what());
    }
    return;
  }
  if (!j.is_string()) ctx.Fail(std::string("expected a mesh name or file, found ") + JsonTypeName(j));
  const std::string name = j.get<std::string>();
  // Primitives win over files, so a file named cube.json cannot be reached by the name "cube".
  if (Mesh::IsPrimitive(name)) {
    out = Mesh::Primitive(name);
    return;
  }
  if (!ctx.library) ctx.Fail("mesh files cannot be loaded here");
  // The name may include folders: "props/crate" becomes "meshes/props/crate.json".
  const std::string relative = "meshes/" + name + ".json";
  const std::string full = (ctx.library->root() / relative).string();
  if (!ctx.library->Exists(relative)) {
    ctx.Fail("no mesh '" + name + "' (not a primitive, and no file " + full + ")");
  }
  // Mesh files are read once per run and shared by every renderer that names them.
  try {
    out = ctx.library->Shared<Mesh>(full, [&] {
      auto mesh = Mesh::FromJson(ctx.library->File(relative), full);
      // Filled in while the mesh is still writable; renderers receive it as const.
      if (mesh->name.empty()) mesh->name = name;
      return mesh;
    });
  } catch (const ContentError& e) {
    ctx.Fail(e.what());
  }
}

}  // namespace engine
