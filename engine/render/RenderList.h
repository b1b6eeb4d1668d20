#pragma once
// What one frame draws, collected from the scene as plain data: each camera's view
// with its mesh draws (world matrices and materials), its lines and particles as
// ready-made vertices, and the light and fog they share. The GL back end draws a
// list without looking at the scene, so whatever prepares a frame (skinning,
// shadows, a cutscene's camera) adds to the list instead of to the drawing.
//
// The vectors keep their capacity across frames: a steady frame allocates nothing.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

class Material;
class Mesh;
struct TextureData;

// The most bones one skinned mesh may have: a palette is one uniform block of this
// many matrices, small enough for every GLES3 device.
constexpr std::uint32_t kMaxSkinBones = 64;

struct MeshDraw {
  const Mesh* mesh;
  int submesh;
  const Material* material;  // never null: meshes without one get the default material
  // The renderer's node. A skinned draw is placed by its bones instead, and uses this
  // only where the mesh cannot be skinned.
  Mat4 model;
  float distance;  // squared, from the eye to the model's origin (a skinned one's root bone)
  // The draw's range of the list's bone palette; no bones: not skinned.
  std::uint32_t firstBone = 0, boneCount = 0;
};

// A line or a particle system's quads, in one texture.
struct EffectDraw {
  enum class Shape : std::uint8_t { Strip, Triangles };
  std::uint32_t firstVertex, vertexCount;
  const TextureData* texture;  // null: untextured
  Shape shape;
  bool round;  // untextured particles are soft discs
};

struct EffectVertex {
  Vec3 position;
  Color color;
  float u, v;
};

struct RenderView {
  Mat4 viewProj;
  Vec3 eye;
  Color background;
  // The sky: the view's axes scaled to the screen's half extents at unit distance,
  // so a pixel's direction is forward + x * right + y * up for its x, y in -1..1.
  bool sky;
  Vec3 skyRight, skyUp, skyForward;
  // Ranges into the list's draws (opaque in scene order, then transparent from far
  // to near) and effects (lines, then particles).
  std::uint32_t firstOpaque, opaqueCount, transparentCount;
  std::uint32_t firstEffect, effectCount;
};

struct RenderList {
  std::vector<RenderView> views;  // lowest camera depth first; empty: the frame is black
  std::vector<MeshDraw> draws;
  std::vector<EffectDraw> effects;
  std::vector<EffectVertex> effectVertices;
  // Every skinned renderer's bones this frame, shared by the views and the shadow
  // pass: bone world matrix times its bind pose, so a vertex goes from the mesh's
  // bind space straight to the world.
  std::vector<Mat4> bonePalette;
  Vec3 lightDirection{0, -1, 0};
  Color lightColor = Color::black();
  Color ambient;
  Color groundAmbient;  // the ambient light from below; equal to `ambient` without the hemisphere
  Color skyColor;
  // The sun's shadow: drawn from the opaque draws of view `shadowView`, world to the
  // shadow map's clip space.
  bool shadows = false;
  std::uint32_t shadowView = 0;
  Mat4 shadowViewProj;
  int shadowMapSize = 0;
  float shadowTexel = 0;  // one shadow-map texel in metres
  float shadowStrength = 0;
  bool fog = false;
  Color fogColor;
  float fogStart = 0, fogEnd = 0;

  void Clear() {
    views.clear();
    draws.clear();
    effects.clear();
    effectVertices.clear();
    bonePalette.clear();
  }
};

}  // namespace engine
