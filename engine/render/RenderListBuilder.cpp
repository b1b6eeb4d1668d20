/*
 * Turns the live scene into a RenderList once a frame. Build copies the light and fog settings,
 * sorts the cameras, works out the bone palettes once, and then lets AddView append each camera's
 * draws and effects as ranges of the shared vectors. The shadow comes last, as it is fitted to a
 * finished view. Poses pass through DrawnMatrix and DrawnPoint, which add the motion
 * interpolation's offset to the node's real pose. The member vectors are scratch space reused
 * between frames.
 */
#include "engine/render/RenderListBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LiveComponents.h"
#include "engine/core/MotionInterpolation.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {

Mat4 WorldMatrix(const Node& n) {
  // The parent's matrix stands on the left, so a point goes through the local transform first. The
  // recursion climbs to the root, so the cost grows with the node's depth.
  const Mat4 local = Mat4::TRS(n.localPosition(), n.localRotation(), n.localScale());
  return n.parent() ? WorldMatrix(*n.parent()) * local : local;
}

bool Drawable(const Component& c, const Camera& cam) {
  return !c.destroyed() && c.isActiveAndEnabled() && cam.cullingMask().Contains(c.sceneObject().layer());
}

const Material& DefaultMaterial() {
  // Static because the draws keep a pointer to it after the builder returns.
  static const Material m;
  return m;
}

std::uint32_t Count(size_t n) { return static_cast<std::uint32_t>(n); }

// World to the shadow map's clip space: an orthographic box along the sun, `size`
// metres square around `focus` and as deep again on each side, so casters behind the
// focus still shadow it. The box moves in whole shadow-map texels, or the shadows'
// edges would crawl as the camera follows the player.
Mat4 ShadowViewProj(const Quat& sun, const Vec3& focus, float size, int mapSize) {
  // Only the sun's rotation is used, with the view at the world's origin; the texel grid thus
  // stays fixed to the world while the focus moves.
  const Mat4 sunView = Mat4::View(Vec3{}, sun);
  const float half = size * 0.5f;
  const float texel = size / static_cast<float>(std::max(1, mapSize));
  Vec3 centre = sunView.MultiplyPoint(focus);
  // With a size of 64 and a map of 1024 a texel is 0.0625, so 10.03 becomes 160 texels, or 10.0.
  // Depth is not snapped, as it does not move the edges across the map.
  centre.x = std::round(centre.x / texel) * texel;
  centre.y = std::round(centre.y / texel) * texel;
  const float nearZ = centre.z - size;
  Mat4 box;
  box.at(0, 0) = 1 / half;
  box.at(0, 3) = -centre.x / half;
  box.at(1, 1) = 1 / half;
  box.at(1, 3) = -centre.y / half;
  box.at(2, 2) = 1 / size;  // depth nearZ..nearZ + 2 * size maps to -1..1
  box.at(2, 3) = -nearZ / size - 1;
  return box * sunView;
}

}  // namespace

RenderListBuilder::RenderListBuilder() {
  cameras_.reserve(8);
  transparent_.reserve(64);
  palettes_.reserve(16);
  // AddPalettes skips meshes with more bones than this, so these two never need to grow.
  boneNodes_.reserve(kMaxSkinBones);
  boneWorlds_.reserve(kMaxSkinBones);
}

Mat4 RenderListBuilder::DrawnMatrix(const Node& n) const {
  Vec3 shift;
  Quat turn;
  if (!motion_ || !motion_->DrawOffset(n, shift, turn)) return WorldMatrix(n);
  // The offset is applied after the world matrix, so it turns about the world's origin and then
  // shifts. DrawnPoint does the same to a single point and must stay in step with this.
  return Mat4::TRS(shift, turn, Vec3::one()) * WorldMatrix(n);
}

Vec3 RenderListBuilder::DrawnPoint(const Node& n, const Vec3& world) const {
  Vec3 shift;
  Quat turn;
  if (!motion_ || !motion_->DrawOffset(n, shift, turn)) return world;
  return shift + turn * world;
}

template <class T>
std::span<T* const> RenderListBuilder::Live() const {
  // Without a live set every loop over components simply finds nothing.
  return live_ ? live_->items<T>() : std::span<T* const>();
}

void RenderListBuilder::Build(RenderList& out, float aspect, const RenderSettings& settings,
                              const LiveComponents* live, const MotionInterpolation* motion) {
  settings_ = &settings;
  live_ = live;
  motion_ = motion;
  out.Clear();
  const Light* light = Light::main();
  // Without a light the direction is straight down, but the colour is black, so it adds nothing.
  out.lightDirection = light ? light->node().forward().normalized() : Vec3{0, -1, 0};
  out.lightColor = light ? light->color() * light->intensity() : Color::black();
  out.ambient = settings.ambientLight;
  out.groundAmbient = settings.hemisphereAmbient ? settings.groundAmbient : settings.ambientLight;
  out.skyColor = settings.skyColor;
  out.fog = settings.fog;
  out.fogColor = settings.fogColor;
  out.fogStart = settings.fogStartDistance;
  out.fogEnd = settings.fogEndDistance;

  cameras_.clear();
  for (Camera* c : Live<Camera>()) {
    if (!c->destroyed() && c->isActiveAndEnabled()) cameras_.push_back(c);
  }
  // Lowest depth first, ties in the order they came; an insertion sort, as
  // std::stable_sort would allocate a buffer every frame for a handful of cameras.
  for (size_t i = 1; i < cameras_.size(); ++i) {
    for (size_t j = i; j > 0 && cameras_[j - 1]->depth() > cameras_[j]->depth(); --j) {
      std::swap(cameras_[j - 1], cameras_[j]);
    }
  }
  // Has to come before the views, whose skinned draws copy their ranges from palettes_.
  AddPalettes(out);
  for (Camera* c : cameras_) AddView(out, *c, aspect);

  // The shadow follows what the main camera looks at (the first camera without one).
  out.shadows = settings.shadows && light && !cameras_.empty() && settings.shadowDistance > 0;
  // The other shadow fields then keep the values of an earlier frame, since Clear does not reset
  // them; `shadows` must be checked before they are read.
  if (!out.shadows) return;
  out.shadowView = 0;
  // Each camera has added exactly one view, in this order, so a camera's index is also its view's
  // index.
  for (size_t i = 0; i < cameras_.size(); ++i) {
    if (cameras_[i]->isMain()) {
      out.shadowView = Count(i);
      break;
    }
  }
  const RenderView& view = out.views[out.shadowView];
  // Half the distance ahead puts the box around the visible stretch: for 40 metres the focus is 20
  // metres ahead, and the box reaches 20 metres to each side of it.
  const Vec3 focus = view.eye + view.skyForward.normalized() * (settings.shadowDistance * 0.5f);
  out.shadowMapSize = std::clamp(settings.shadowMapSize, 64, 4096);
  out.shadowTexel = settings.shadowDistance / static_cast<float>(out.shadowMapSize);
  out.shadowStrength = std::clamp(settings.shadowStrength, 0.0f, 1.0f);
  out.shadowViewProj = ShadowViewProj(light->node().rotation(), focus, settings.shadowDistance, out.shadowMapSize);
}

void RenderListBuilder::AddPalettes(RenderList& out) {
  palettes_.clear();
  for (SkinnedMeshRenderer* r : Live<SkinnedMeshRenderer>()) {
    Palette p;
    const Mesh* mesh = r->mesh().get();
    // A mesh with more bones than a palette holds is refused by the GPU side, which
    // says so once; it draws unskinned, so its bones are not worth working out.
    if (!r->destroyed() && r->isActiveAndEnabled() && mesh && !mesh->boneWeights.empty() &&
        !mesh->bindPoses.empty() && mesh->bindPoses.size() <= kMaxSkinBones) {
      p.first = Count(out.bonePalette.size());
      p.count = Count(mesh->bindPoses.size());
      // A bone that is missing or gone leaves its vertices where the mesh was bound,
      // at the renderer's node, as an unskinned draw would have them.
      const Mat4 unbound = DrawnMatrix(r->node());
      const auto& bones = r->bones();
      boneNodes_.clear();
      boneWorlds_.clear();
      for (size_t i = 0; i < mesh->bindPoses.size(); ++i) {
        // A renderer may list fewer bones than the mesh has bind poses; the rest count as missing.
        const Node* bone = i < bones.size() ? bones[i].get() : nullptr;
        boneNodes_.push_back(bone);
        if (!bone) {
          boneWorlds_.push_back(unbound);
          out.bonePalette.push_back(unbound);
          continue;
        }
        // Skeletons list parents before children: a bone whose parent came earlier
        // builds on that one's drawn matrix instead of walking up to the scene's root.
        // Drawn, it moves with that parent too, unless it is interpolated on its own.
        size_t parent = 0;
        while (parent < i && (!bone->parent() || boneNodes_[parent] != bone->parent())) ++parent;
        Mat4 drawn;
        // `parent` equal to i means the search found no earlier entry for the parent, so the bone
        // takes the full walk. Otherwise boneWorlds_[parent] already holds the parent's
        // interpolated pose.
        if (parent < i && !(motion_ && motion_->tracked(*bone))) {
          drawn = boneWorlds_[parent] * Mat4::TRS(bone->localPosition(), bone->localRotation(), bone->localScale());
        } else {
          drawn = DrawnMatrix(*bone);
        }
        boneWorlds_.push_back(drawn);
        out.bonePalette.push_back(drawn * mesh->bindPoses[i]);
      }
    }
    // Skipped renderers get an entry too, because AddView looks up palettes_ by the renderer's
    // place in the live list.
    palettes_.push_back(p);
  }
}

void RenderListBuilder::AddView(RenderList& out, Camera& camera, float aspect) {
  RenderView view{};
  view.background = camera.backgroundColor();
  view.eye = DrawnPoint(camera.node(), camera.node().position());
  Vec3 shift;
  Quat turn;
  // Without motion `turn` is used as constructed, so this counts on a default Quat being the
  // identity.
  if (motion_) motion_->DrawOffset(camera.node(), shift, turn);
  const Quat look = turn * camera.node().rotation();
  const float fov = camera.drawnFieldOfView(aspect);
  view.viewProj = Mat4::Perspective(fov, aspect, camera.nearClipPlane(), camera.farClipPlane()) *
                  Mat4::View(view.eye, look);
  // Half the screen's height at unit distance: a field of view of 90 degrees gives 1, and an
  // aspect of 2 then makes skyRight 2 long.
  const float up = std::tan(fov * Mathf::Deg2Rad * 0.5f);
  view.sky = settings_->sky;
  view.skyRight = look * Vec3::right() * (up * aspect);
  view.skyUp = look * Vec3::up() * up;
  view.skyForward = look * Vec3::forward();

  view.firstOpaque = Count(out.draws.size());
  // AddMesh puts opaque draws straight into the list and parks transparent ones here, so that each
  // kind ends up as one unbroken range.
  transparent_.clear();
  for (MeshRenderer* r : Live<MeshRenderer>()) {
    if (!Drawable(*r, camera) || !r->mesh()) continue;
    const Mat4 model = DrawnMatrix(r->node());
    // Elements 12 to 14 are the matrix's translation, the point from which transparent draws are
    // sorted. The empty palette marks the draw as not skinned.
    AddMesh(out, view, *r, *r->mesh(), model, {model.m[12], model.m[13], model.m[14]}, {});
  }
  const auto skinned = Live<SkinnedMeshRenderer>();
  for (size_t i = 0; i < skinned.size(); ++i) {
    const SkinnedMeshRenderer& r = *skinned[i];
    if (!Drawable(r, camera) || !r.mesh()) continue;
    // The bones place a skinned mesh, so it is as far away as its root bone.
    const Node* root = r.rootBone().get();
    const Node& origin = root ? *root : r.node();
    AddMesh(out, view, r, *r.mesh(), DrawnMatrix(r.node()), DrawnPoint(origin, origin.position()), palettes_[i]);
  }
  // Must be counted before the transparent draws are appended behind the opaque ones.
  view.opaqueCount = Count(out.draws.size()) - view.firstOpaque;
  // Blending needs what lies behind to be drawn first. The order is by whole submesh draw, not by
  // triangle, and draws at equal distance may come out either way round.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
  out.draws.insert(out.draws.end(), transparent_.begin(), transparent_.end());
  view.transparentCount = Count(transparent_.size());

  // Fills in the view's effect range, so it has to run before the view is copied into the list.
  AddEffects(out, view, camera, look * Vec3::right(), look * Vec3::up());
  out.views.push_back(view);
}

void RenderListBuilder::AddMesh(RenderList& out, const RenderView& view, const Renderer& r, const Mesh& mesh,
                                const Mat4& model, const Vec3& origin, Palette palette) {
  const int subs = static_cast<int>(mesh.submeshes.size());
  for (int s = 0; s < subs; ++s) {
    // More submeshes than materials: the last material covers the rest.
    const int slot = std::min(s, r.materialCount() - 1);
    // A renderer without materials gives slot -1, and a slot may also be empty; both fall back to
    // the default material.
    const Material* m = slot >= 0 ? r.GetSharedMaterial(slot).get() : nullptr;
    const Material& material = m ? *m : DefaultMaterial();
    if (material.transparent()) {
      transparent_.push_back(
          {&mesh, s, &material, model, (origin - view.eye).sqrMagnitude(), palette.first, palette.count});
    } else {
      // Opaque draws are not sorted, so their distance is left at zero.
      out.draws.push_back({&mesh, s, &material, model, 0.0f, palette.first, palette.count});
    }
  }
}

void RenderListBuilder::AddEffects(RenderList& out, RenderView& view, Camera& camera, const Vec3& right,
                                   const Vec3& up) {
  // Effect vertices are built anew for each camera, because ribbons and quads are turned towards
  // its eye.
  view.firstEffect = Count(out.effects.size());
  auto& vertices = out.effectVertices;
  const Vec3& eye = view.eye;

  for (LineRenderer* line : Live<LineRenderer>()) {
    // Two points are the least that give a direction, and they keep the divisor n - 1 below from
    // being zero.
    if (!Drawable(*line, camera) || line->positionCount() < 2) continue;
    const int n = line->positionCount();
    const Node& node = line->node();
    auto point = [&](int i) {
      const Vec3 p = line->GetPosition(i);
      return line->useWorldSpace() ? p : DrawnPoint(node, node.TransformPoint(p));
    };
    const Material* m = line->sharedMaterial().get();
    const Color tint = m ? m->color() : Color::white();
    const std::uint32_t first = Count(vertices.size());
    for (int i = 0; i < n; ++i) {
      const Vec3 p = point(i);
      // Runs from the previous point to the next, which smooths the corners; at either end the
      // clamped index leaves just the one segment.
      const Vec3 tangent = (point(std::min(i + 1, n - 1)) - point(std::max(i - 1, 0))).normalized();
      // At right angles to both the line and the sight line, so the ribbon shows its full width.
      // The product vanishes where the line points at the eye or its neighbours coincide, and the
      // camera's right then stands in.
      Vec3 side = Vec3::Cross(tangent, eye - p).normalized();
      if (side == Vec3{}) side = right;
      const float f = static_cast<float>(i) / static_cast<float>(n - 1);
      // Three points give f of 0, 0.5 and 1; widths from 1 to 3 make the middle 2 wide, or 1 to
      // each side.
      const float half = Mathf::Lerp(line->startWidth(), line->endWidth(), f) * line->widthMultiplier() * 0.5f;
      const Color c = Color::Lerp(line->startColor(), line->endColor(), f) * tint;
      // One vertex on each side of every point, in turn, forms the strip: n points give 2n
      // vertices.
      vertices.push_back({p - side * half, c, 0, f});
      vertices.push_back({p + side * half, c, 1, f});
    }
    const TextureData* texture = m ? m->mainTexture().get() : nullptr;
    out.effects.push_back({first, Count(vertices.size()) - first, texture, EffectDraw::Shape::Strip, false});
  }

  for (ParticleSystem* ps : Live<ParticleSystem>()) {
    if (!Drawable(*ps, camera) || ps->particles().empty()) continue;
    const Material* m = ps->sharedMaterial().get();
    const TextureData* texture = m ? m->mainTexture().get() : nullptr;
    const Color tint = m ? m->color() : Color::white();
    const std::uint32_t first = Count(vertices.size());
    for (const auto& p : ps->particles()) {
      const float h = ps->SizeAt(p) * 0.5f;
      const Color c = ps->ColorAt(p) * tint;
      const Vec3 r = right * h, u = up * h;
      // The corners run round the quad from lower left. The triangles a, b, cc and a, cc, d share
      // a diagonal, which makes six vertices a particle without an index buffer.
      const Vec3 a = p.position - r - u, b = p.position + r - u, cc = p.position + r + u, d = p.position - r + u;
      vertices.push_back({a, c, 0, 1});
      vertices.push_back({b, c, 1, 1});
      vertices.push_back({cc, c, 1, 0});
      vertices.push_back({a, c, 0, 1});
      vertices.push_back({cc, c, 1, 0});
      vertices.push_back({d, c, 0, 0});
    }
    // One draw covers the whole system, with its quads in the order the particles are stored
    // rather than by distance.
    out.effects.push_back(
        {first, Count(vertices.size()) - first, texture, EffectDraw::Shape::Triangles, texture == nullptr});
  }
  view.effectCount = Count(out.effects.size()) - view.firstEffect;
}

}  // namespace engine
