/*
 * Draws a frame with OpenGL ES: a shadow map from the sun, then for each view the sky, opaque
 * meshes, transparent meshes and effects, and the 2D list on top. A frame runs BeginFrame, Draw,
 * Draw2D, then FinishCapture when one was begun, and ShowFrame, which brings an off-screen frame
 * into the window. Meshes and textures are uploaded on first use, again when their version
 * changes, and freed after lying unused. The passes share GL's global state, so each sets what it
 * needs, and texture unit 0 is left active between them.
 */
#include "engine/render/GlRenderer.h"

// The browser's WebGL2 is OpenGL ES 3.0: the same calls, from its own header.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MipChain.h"
#include "engine/render/ProgramCache.h"

namespace engine {

namespace {

// GPU copies unused for this many frames are freed (meshes and textures that went away).
constexpr long long kEvictAfterFrames = 120;
constexpr int kColoredFloats = 9;  // position 3, colour 4, uv 2
// DrawEffects hands these vertices to GL straight from memory, so padding or a new field would
// shift the attributes the vertex array describes.
static_assert(sizeof(EffectVertex) == kColoredFloats * sizeof(float), "effect vertices are packed floats");
static_assert(sizeof(Mat4) == 16 * sizeof(float), "palette matrices go up as std140 mat4s");
// The shader text cannot see the constant: a change to kMaxSkinBones has to be made in the uBones
// array as well.
static_assert(kMaxSkinBones == 64, "the Bones block of kSkinning holds 64 matrices");

// Vertex skinning, shared by the lit and the depth pass so a character's shadow moves
// with its limbs. A skinned vertex blends up to four bones of the palette; one with no
// weight at all stays where the mesh was bound, at the renderer's node.
const char* kSkinning = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aBones;
layout(location = 4) in vec4 aWeights;
layout(std140) uniform Bones {
  mat4 uBones[64];
};
uniform bool uSkinned;
uniform mat4 uModel;
mat4 ModelMatrix() {
  if (!uSkinned || dot(aWeights, vec4(1.0)) <= 0.0) return uModel;
  return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
         uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
}
)";

// Compiled behind kSkinning, which supplies the version line, the position and bone attributes and
// ModelMatrix(); it does not compile alone.
const char* kLitVertex = R"(
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
uniform mat4 uShadowViewProj;
uniform float uShadowTexel;  // one shadow-map texel in world metres
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vShadowPos;
void main() {
  mat4 model = ModelMatrix();
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // Bones turn and move but do not stretch, so their own 3x3 turns normals.
  vNormal = uSkinned ? mat3(model) * aNormal : uNormalMatrix * aNormal;
  // Looked up a texel and a half off the surface, along its normal, so a lit face
  // does not shadow itself in stripes; faces turned from the sun are dark anyway.
  vec3 n = normalize(vNormal);
  vShadowPos = uShadowViewProj * vec4(world.xyz + n * (1.5 * uShadowTexel), 1.0);
  vUv = aUv * uTexST.xy + uTexST.zw;
  gl_Position = uViewProj * world;
}
)";

// Ambient light blends by the normal's height: a face looking up gets uAmbient, one looking down
// uGroundAmbient, a wall half of both. The light direction points away from the sun, hence the
// minus sign. The shadow map is read only for faces turned to the sun, and points outside it count
// as lit. Fog is linear in the distance from the eye: with start 50 and end 150, a point 100 away
// keeps half its own colour.
const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vShadowPos;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: no shadow map this frame
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFog;  // start, end, on
uniform vec3 uFogColor;
out vec4 fragColor;
float Sunlit() {
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (uShadowStrength <= 0.0 || any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
  // Four filtered taps half a texel apart: a soft edge two texels wide.
  float d = 0.5 / float(textureSize(uShadowMap, 0).x);
  float s = texture(uShadowMap, vec3(p.xy + vec2(-d, -d), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(d, -d), p.z)) +
            texture(uShadowMap, vec3(p.xy + vec2(-d, d), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(d, d), p.z));
  return mix(1.0, s * 0.25, uShadowStrength);
}
void main() {
  // Texture rows are stored top first; mesh uvs have v = 0 at the bottom.
  vec4 albedo = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * uColor;
  vec3 c = albedo.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    if (diffuse > 0.0) diffuse *= Sunlit();
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    c = albedo.rgb * (ambient + uLightColor * diffuse);
  }
  c += uEmission;
  if (uFog.z > 0.5) {
    float f = clamp((uFog.y - length(vWorld - uEye)) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    c = mix(uFogColor, c, f);
  }
  fragColor = vec4(c, albedo.a);
}
)";

// Depth from the sun, for the shadow map; the colour is not written.
const char* kDepthVertex = R"(
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (ModelMatrix() * vec4(aPosition, 1.0)); }
)";

// A program needs a fragment shader to link in OpenGL ES, so this one is empty; the depth is
// written without it.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The sky behind everything: one triangle over the screen, coloured by how far above
// the horizon each pixel looks.
const char* kSkyVertex = R"(#version 300 es
out vec2 vScreen;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vScreen = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// vScreen runs from -1 to 1 across the screen, so the lengths of uRight and uUp decide how far
// aside the edges look. The square root makes the blend quick near the horizon: a direction with
// d.y = 0.25, about 14 degrees up, is already halfway to uTop. Below the horizon the colour stays
// uHorizon.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vScreen;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec3 uHorizon;
uniform vec3 uTop;
out vec4 fragColor;
void main() {
  vec3 d = normalize(uForward + vScreen.x * uRight + vScreen.y * uUp);
  // Quickly away from the horizon's haze, then slowly to the deep blue overhead.
  float t = sqrt(clamp(d.y, 0.0, 1.0));
  fragColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

#ifndef __EMSCRIPTEN__
// The anti-aliased frame into the window: each pixel the mean of its samples, read
// from the frame's multisampled colour texture (OpenGL ES 3.1) over one triangle
// that covers the screen. WebGL 2 reads no multisampled texture; there a blit
// resolves the frame.
const char* kResolveVertex = R"(#version 310 es
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Fetches the texel under the pixel without scaling, so the viewport must have the frame's own
// size. uSamples must be at least 1, as it divides the sum; ResolveByShader sees to that.
const char* kResolveFragment = R"(#version 310 es
precision highp float;
uniform highp sampler2DMS uFrame;
uniform int uSamples;
out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < uSamples; ++i) sum += texelFetch(uFrame, p, i);
  fragColor = sum / float(uSamples);
}
)";
#endif

// Effect vertices arrive in world space, so there is no model matrix. The locations must match the
// layout set up for coloredVao_ in the constructor.
const char* kColoredVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kColoredFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uRound;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
  if (uRound == 1) {
    // Untextured particles are soft discs rather than squares.
    float r = length(vUv - vec2(0.5)) * 2.0;
    c.a *= 1.0 - smoothstep(0.6, 1.0, r);
  }
  fragColor = c;
}
)";

// Positions are window pixels that uProjection maps to the target. Here the uv is at location 1
// and the colour at 2, the reverse of the effect shader, following the order of Vertex2D's fields.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Untextured triangles take the same path: Texture() gives them the white texel, which leaves the
// vertex colour as it is.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// The bound texture is read smoothly and never wraps: render targets drawn again.
void FilterLinearClamped() {
  // GL's default minifying filter expects mip levels. These targets have just level 0 and would
  // count as incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Returns a shader the caller must delete. On failure it deletes the shader itself and throws with
// the driver's log, cut to what fits the buffer.
GLuint Compile(GLenum type, const char* source) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}

// Returns a linked program the caller owns, from the cache when it holds one for exactly this pair
// of sources; a 0 from Load means compile and link here. Throws when a shader does not compile or
// the pair does not link.
GLuint Link(const ProgramCache& cache, const std::string& vertex, const std::string& fragment) {
  if (const GLuint cached = cache.Load(vertex, fragment)) return cached;
  const GLuint v = Compile(GL_VERTEX_SHADER, vertex.c_str()), f = Compile(GL_FRAGMENT_SHADER, fragment.c_str());
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  // The hint takes effect at the next link, so it has to come before glLinkProgram.
  if (cache.enabled()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  // An attached shader is only marked here and goes away together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shaders do not link: ") + log);
  }
  // Reached only after a successful link, so a broken program does not get into the cache.
  cache.Store(vertex, fragment, p);
  return p;
}

// Vertices of a mesh: position, normal, uv; a skinned one adds four bone numbers and
// their weights.
constexpr int kMeshFloats = 8;
// 16 floats, or 64 bytes a vertex: the bone numbers start at float 8 and the weights at float 12,
// as the attribute offsets in Upload say.
constexpr int kSkinnedMeshFloats = kMeshFloats + 8;
constexpr GLuint kBonesBinding = 0;

// Why a mesh with bone weights cannot be skinned here, or empty when it can.
std::string SkinningProblem(const Mesh& mesh) {
  const size_t bones = mesh.bindPoses.size();
  // A larger palette would not fit the uniform block, which has a fixed size.
  if (bones > kMaxSkinBones) {
    return std::to_string(bones) + " bones, more than the " + std::to_string(kMaxSkinBones) + " a palette holds";
  }
  if (bones == 0) return "bone weights but no bind poses";
  if (mesh.boneWeights.size() != mesh.vertices.size()) {
    return std::to_string(mesh.boneWeights.size()) + " bone weights for " + std::to_string(mesh.vertices.size()) +
           " vertices";
  }
  for (size_t v = 0; v < mesh.boneWeights.size(); ++v) {
    const BoneWeight& w = mesh.boneWeights[v];
    for (size_t k = 0; k < 4; ++k) {
      // A slot without weight may hold any bone number, even a negative one, because Upload writes
      // 0 in its place. A weighted slot indexes the palette in the shader, where nothing checks
      // the range.
      if (w.weights[k] != 0 && (w.bones[k] < 0 || static_cast<size_t>(w.bones[k]) >= bones)) {
        return "vertex " + std::to_string(v) + " is weighted to bone " + std::to_string(w.bones[k]) + " of " +
               std::to_string(bones);
      }
    }
  }
  return {};
}

}  // namespace

// Asks GL once per name and remembers the answer, including -1 for a uniform the linker dropped;
// GL ignores values set at location -1, so callers need not check.
int GlRenderer::Program::U(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  const int loc = glGetUniformLocation(id, name);
  uniforms.emplace(name, loc);
  return loc;
}

// Needs a current GL context, and throws when one of the five programs drawn with in each setup
// cannot be built. Only the resolve program may fail, as the frame then has another way into the
// window.
GlRenderer::GlRenderer(const std::filesystem::path& programCache, int frameSamples) {
  const ProgramCache cache(programCache);
  lit_.id = Link(cache, std::string(kSkinning) + kLitVertex, kLitFragment);
  colored_.id = Link(cache, kColoredVertex, kColoredFragment);
  ui_.id = Link(cache, kUiVertex, kUiFragment);
  depth_.id = Link(cache, std::string(kSkinning) + kDepthVertex, kDepthFragment);
  sky_.id = Link(cache, kSkyVertex, kSkyFragment);
  glGenBuffers(1, &bonesUbo_);
  glBindBuffer(GL_UNIFORM_BUFFER, bonesUbo_);
  // Room for a full palette, 64 matrices of 64 bytes or 4096 bytes, made once. UseBones then
  // overwrites as much of its front as a mesh needs.
  glBufferData(GL_UNIFORM_BUFFER, kMaxSkinBones * sizeof(Mat4), nullptr, GL_DYNAMIC_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, kBonesBinding, bonesUbo_);
  for (unsigned program : {lit_.id, depth_.id}) {
    // GLSL ES 3.00 cannot name a block's binding point in the shader text, so both skinning
    // programs are pointed at the same one here and share the buffer.
    glUniformBlockBinding(program, glGetUniformBlockIndex(program, "Bones"), kBonesBinding);
  }
  // Holds no attributes: the sky and the shader resolve work out their corners from gl_VertexID,
  // but still draw with a vertex array bound.
  glGenVertexArrays(1, &skyVao_);
  // A 1-texel shadow map until a frame asks for one, so the lit shader's shadow sampler
  // always has a depth texture behind it.
  glGenTextures(1, &shadowMap_);
  glGenFramebuffers(1, &shadowFbo_);
  ResizeShadowMap(1);

  glGenTextures(1, &white_);
  // One white texel stands in wherever there is no usable texture, so the shaders can sample
  // without a branch for the untextured case.
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &coloredVao_);
  glGenBuffers(1, &coloredVbo_);
  glBindVertexArray(coloredVao_);
  glBindBuffer(GL_ARRAY_BUFFER, coloredVbo_);
  const GLsizei stride = kColoredFloats * sizeof(float);
  // Position at byte 0, colour at 12, uv at 28, with 36 bytes from one vertex to the next.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The vertex array records the index buffer bound while it is bound itself, so the order of
  // these binds matters.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  const GLsizei uiStride = sizeof(Vertex2D);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
  glEnableVertexAttribArray(2);
  // Normalized: the bytes 0 to 255 reach the shader as 0.0 to 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, uiStride, reinterpret_cast<void*>(offsetof(Vertex2D, r)));
  glBindVertexArray(0);

  GLint maxRb = 0, maxView[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxView);
  // The tightest of the limits on either side of a target; BeginFrame turns down captures beyond
  // it.
  maxTargetSize_ = std::min(maxRb, std::min(maxView[0], maxView[1]));
  if (frameSamples > 1) {
    SampledTarget::Color color = SampledTarget::Color::Renderbuffer;
#ifndef __EMSCRIPTEN__
    // When linking throws, resolve_.id stays 0 and the colour stays a renderbuffer, which
    // ShowFrame takes as the sign to blit.
    try {
      resolve_.id = Link(cache, kResolveVertex, kResolveFragment);
      color = SampledTarget::Color::Texture;
    } catch (const std::runtime_error&) {
      // OpenGL ES 3.0 reads no multisampled texture: a blit resolves the frame.
    }
#endif
    frameTarget_ = std::make_unique<SampledTarget>(frameSamples, color);
    if (frameTarget_->samples() > 1) {
      Log::Info("frames drawn " + std::to_string(frameTarget_->samples()) + "x anti-aliased off-screen, resolved by " +
                (resolve_.id ? "a shader" : "a blit"));
    } else {
      // With a single sample the off-screen frame would cost a copy and gain nothing. A null
      // frameTarget_ means from here on that frames are drawn straight into the window.
      Log::Warning("this GPU has no multisampled targets: drawing without anti-aliasing");
      frameTarget_.reset();
    }
  }
  // A capture has the samples of the frame a player sees, so it shows the same edges:
  // the frame target's, or the window's own (0 when it has none).
  GLint windowSamples = 0;
  // GL_SAMPLES describes the framebuffer bound at the time, so the window's has to be bound before
  // asking.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_SAMPLES, &windowSamples);
  captureSamples_ = frameTarget_ ? frameTarget_->samples() : windowSamples;
}

// The GL context must still be current. Names that were not generated are 0, which the delete
// calls ignore.
GlRenderer::~GlRenderer() {
  for (auto& [uid, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
  glDeleteVertexArrays(1, &coloredVao_);
  glDeleteBuffers(1, &coloredVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
  // This pair is made together by SizeCapture, so a renderer that has made no off-screen capture
  // has neither.
  if (resolveFbo_) {
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteTextures(1, &resolveColor_);
  }
  glDeleteProgram(lit_.id);
  glDeleteProgram(colored_.id);
  glDeleteProgram(ui_.id);
  glDeleteProgram(depth_.id);
  glDeleteProgram(sky_.id);
  if (resolve_.id) glDeleteProgram(resolve_.id);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &bonesUbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteFramebuffers(1, &shadowFbo_);
}

// Gives the shadow texture new storage of size by size texels and checks that depth can be drawn
// into it. Binds the texture on the active unit and leaves the window's framebuffer bound, so a
// caller in mid-frame must bind its own again.
void GlRenderer::ResizeShadowMap(int size) {
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  FilterLinearClamped();
  // With comparison on, the sampler2DShadow in the lit shader gets the result of the depth test, 1
  // for lit and 0 for shadowed, instead of the stored depth. Linear filtering then blends those
  // results between texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading colour are both switched off for this
  // framebuffer.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  shadowMapUsable_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A failure at the placeholder size of 1 stays quiet, as no frame has asked for shadows yet.
  if (!shadowMapUsable_ && size > 1) Log::Error("shadows: this GPU cannot draw a depth map; shadows are off");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Recorded after a failure as well, so DrawShadowMap does not try again and log again every
  // frame while the size stays the same.
  shadowMapSize_ = size;
}

// Draws the opaque meshes of the view chosen by shadowView as the sun sees them; transparent
// meshes and effects cast nothing. Draw calls it before the views, whose lit pass reads the map,
// and has made sure that shadowView is a valid index.
void GlRenderer::DrawShadowMap(const RenderList& list) {
  if (list.shadowMapSize != shadowMapSize_) ResizeShadowMap(list.shadowMapSize);
  if (!shadowMapUsable_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowMapSize_, shadowMapSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Both sides cast: the ground is a one-sided plane and props may be open.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the sun, more on steep faces, so a surface does not fall
  // into its own shadow through rounding. It adds to the shift along the normal in kLitVertex.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depth_.id);
  glUniformMatrix4fv(depth_.U("uViewProj"), 1, GL_FALSE, list.shadowViewProj.m);
  const RenderView& view = list.views[list.shadowView];
  for (std::uint32_t i = 0; i < view.opaqueCount; ++i) {
    const MeshDraw& draw = list.draws[view.firstOpaque + i];
    GpuMesh& g = Upload(*draw.mesh);
    // A submesh number past the mesh's last would read outside ranges, so such a draw is skipped,
    // here as in DrawSubmesh.
    if (draw.submesh >= static_cast<int>(g.ranges.size())) continue;
    const auto [first, count] = g.ranges[static_cast<size_t>(draw.submesh)];
    if (count == 0) continue;
    glUniformMatrix4fv(depth_.U("uModel"), 1, GL_FALSE, draw.model.m);
    UseBones(list, draw, g, depth_);
    glBindVertexArray(g.vao);
    // With an index buffer bound, the pointer argument is a byte offset into it: a submesh
    // starting at index 300 is read from byte 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(std::uint32_t)));
    ++drawCalls;
    triangles += count / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The views that follow draw into whatever is bound, so the frame's own target and viewport come
  // back here.
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glViewport(0, 0, targetWidth_, targetHeight_);
}

// Runs after the view's clear and before its meshes. It neither tests nor writes depth, so the
// depth buffer stays cleared and whatever is drawn next covers the sky.
void GlRenderer::DrawSky(const RenderView& view, const Color& top) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id);
  glUniform3f(sky_.U("uRight"), view.skyRight.x, view.skyRight.y, view.skyRight.z);
  glUniform3f(sky_.U("uUp"), view.skyUp.x, view.skyUp.y, view.skyUp.z);
  glUniform3f(sky_.U("uForward"), view.skyForward.x, view.skyForward.y, view.skyForward.z);
  glUniform3f(sky_.U("uHorizon"), view.background.r, view.background.g, view.background.b);
  glUniform3f(sky_.U("uTop"), top.r, top.g, top.b);
  glBindVertexArray(skyVao_);
  // The vertex shader turns ids 0, 1 and 2 into (-1,-1), (3,-1) and (-1,3), one triangle that
  // contains the whole screen.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls;
  ++triangles;
  // Clearing depth obeys the mask too, so leaving it off would spoil the next clear.
  glDepthMask(GL_TRUE);
}

// Returns the GPU copy of a mesh, building it when there is none and refilling it when the mesh's
// version has moved on. Code that edits a mesh has to change its version, or the old shape stays
// on screen. Changes the bound vertex array and buffers, so callers bind g.vao after it.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.uid()];
  // Stamped before the early return, so a mesh that is drawn but unchanged is kept by Evict.
  g.lastFrame = frame_;
  if (g.vao && g.version == mesh.version) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // Decided anew at each upload, since an edit can add, remove or break the bone weights.
  g.skinned = false;
  if (!mesh.boneWeights.empty()) {
    const std::string problem = SkinningProblem(mesh);
    g.skinned = problem.empty();
    if (!g.skinned) Log::Error("mesh '" + mesh.name + "' is drawn unskinned: " + problem);
  }
  const int floats = g.skinned ? kSkinnedMeshFloats : kMeshFloats;
  std::vector<float> data;
  data.reserve(mesh.vertices.size() * static_cast<size_t>(floats));
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vec3& p = mesh.vertices[i];
    // Normals and uvs may be shorter than the vertices: a missing normal points up and a missing
    // uv is zero.
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 1, 0};
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
    for (float f : {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y}) data.push_back(f);
    if (!g.skinned) continue;
    // Weights that do not add up to one would shrink or swell the vertex; an unused
    // slot points at bone 0 with no weight.
    const BoneWeight& w = mesh.boneWeights[i];
    const float total = w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3];
    for (size_t k = 0; k < 4; ++k) data.push_back(w.weights[k] != 0 ? static_cast<float>(w.bones[k]) : 0.0f);
    // Weights 2, 1, 1, 0 go up as 0.5, 0.25, 0.25, 0. A vertex whose weights add up to nothing
    // gets four zeros, which ModelMatrix() answers with uModel.
    for (size_t k = 0; k < 4; ++k) data.push_back(total > 0 ? w.weights[k] / total : 0.0f);
  }
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh.indexCount());
  g.ranges.clear();
  for (const auto& s : mesh.submeshes) {
    // The submeshes share one index buffer, one after another: with 30 and 12 indices the ranges
    // are {0, 30} and {30, 12}. An empty submesh keeps its range, so the numbers in the draws
    // still match.
    g.ranges.push_back({static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(s.size())});
    indices.insert(indices.end(), s.begin(), s.end());
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = floats * static_cast<GLsizei>(sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  if (g.skinned) {
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12 * sizeof(float)));
  } else {
    // A re-upload may drop the skin; its arrays must not stay on.
    glDisableVertexAttribArray(3);
    glDisableVertexAttribArray(4);
  }
  // Unbound so that a later bind of another index buffer does not end up recorded in this mesh's
  // vertex array.
  glBindVertexArray(0);
  g.version = mesh.version;
  return g;
}

// Returns the GL texture for these pixels, uploading them when new or changed. An upload binds on
// the active unit while a cache hit binds nothing, so callers select unit 0 first, which keeps the
// shadow map on unit 1, and bind the result themselves.
unsigned GlRenderer::Texture(const TextureData* t) {
  // A buffer shorter than its size claims would make GL read past its end; it is drawn white like
  // a missing texture.
  if (!t || t->width <= 0 || t->height <= 0 ||
      t->rgba.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
    return white_;
  }
  GpuTexture& g = textures_[TextureKey{t, t->uid}];
  g.lastFrame = frame_;
  if (g.id && g.version == t->version) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
  // Every level down to 1x1, halved here rather than by the driver (see MipChain.h).
  const std::uint8_t* level = t->rgba.data();
  // An 8x2 image gives levels of 4x1, 2x1 and 1x1: a side that has reached 1 stays there while the
  // other goes on halving. The two scratch buffers take turns, so a level is not written over the
  // one it is made from. A 1x1 image skips the loop.
  for (int w = t->width, h = t->height, n = 1; w > 1 || h > 1; ++n) {
    std::vector<std::uint8_t>& next = mipLevels_[n % 2];
    HalveImage(level, w, h, next);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    level = next.data();
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  g.version = t->version;
  return g.id;
}

// Runs once in kEvictAfterFrames frames, so an entry goes between 121 and 240 frames after its
// last use: one last drawn in frame 119 is freed at frame 240, one drawn in frame 120 not until
// 360. Drawing it again afterwards simply uploads it anew.
void GlRenderer::Evict() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastFrame > kEvictAfterFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastFrame > kEvictAfterFrames) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Chooses where the frame is drawn. A supersize of 0 is an ordinary frame, and above 0 asks for a
// capture that many times the window's size: 2 on a 1920x1080 window draws 3840x2160. Returns
// whether the capture is on; when it cannot be made, the frame is still drawn as an ordinary one.
bool GlRenderer::BeginFrame(int screenWidth, int screenHeight, int supersize) {
  ++frame_;
  if (frame_ % kEvictAfterFrames == 0) Evict();
  drawCalls = 0;
  triangles = 0;
  screenWidth_ = screenWidth;
  screenHeight_ = screenHeight;
  shown_ = false;
  frameFbo_ = 0;
  // Follows the window's size: a turn of the phone or a resized window.
  if (frameTarget_ && !frameTarget_->Size(screenWidth, screenHeight)) {
    Log::Warning("the anti-aliased frame cannot be made on this GPU: drawing without anti-aliasing");
    frameTarget_.reset();
  }
  // Stands as the fallback for a failed capture too, as frameFbo_ is replaced only once the
  // capture's target is ready.
  if (frameTarget_) frameFbo_ = frameTarget_->framebuffer();
  capturing_ = supersize > 0;
  // At the window's size a capture reads the window once the frame is in it: what a
  // player sees, with no target of its own.
  captureFromWindow_ = capturing_ && supersize == 1 && frameTarget_;
  targetWidth_ = capturing_ ? screenWidth * supersize : screenWidth;
  targetHeight_ = capturing_ ? screenHeight * supersize : screenHeight;
  if (capturing_ && !captureFromWindow_) {
    if (targetWidth_ > maxTargetSize_ || targetHeight_ > maxTargetSize_) {
      Log::Error("screen capture: " + std::to_string(targetWidth_) + "x" + std::to_string(targetHeight_) +
                 " is larger than this GPU draws (" + std::to_string(maxTargetSize_) + ")");
      capturing_ = false;
    } else if (!SizeCapture(targetWidth_, targetHeight_)) {
      Log::Error("screen capture: the offscreen frame cannot be made on this GPU");
      capturing_ = false;
    } else {
      frameFbo_ = capture_->framebuffer();
    }
    if (!capturing_) {
      // A refused capture must not leave its enlarged size behind, since the viewport and aspect()
      // use it.
      targetWidth_ = screenWidth;
      targetHeight_ = screenHeight;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glViewport(0, 0, targetWidth_, targetHeight_);
  return capturing_;
}

// Makes the multisampled capture target and the plain texture its samples are resolved into, both
// of the same size. Returns false when either is unusable. Created at the first capture that needs
// them and kept for later ones.
bool GlRenderer::SizeCapture(int width, int height) {
  if (!capture_) capture_ = std::make_unique<SampledTarget>(captureSamples_, SampledTarget::Color::Renderbuffer);
  if (!resolveFbo_) {
    glGenFramebuffers(1, &resolveFbo_);
    glGenTextures(1, &resolveColor_);
  }
  // Compared before capture_->Size() below brings the target to the new size; afterwards the
  // difference would be gone and the texture would keep its old size.
  if (capture_->width() != width || capture_->height() != height) {
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    FilterLinearClamped();
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    resolveComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  return capture_->Size(width, height) && resolveComplete_;
}

// Width over height of the target drawn into. The lower bound of 1 avoids dividing by zero for a
// window without height.
float GlRenderer::aspect() const {
  return static_cast<float>(targetWidth_) / static_cast<float>(std::max(1, targetHeight_));
}

void GlRenderer::Draw(const RenderList& list) {
  // Clears obey the scissor and the write masks, so they are reset before the first one, whatever
  // state was left behind.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (list.views.empty()) {
    // With no camera the frame is still cleared to black; otherwise the target would keep old
    // contents.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // The palette is new with each list, so the same firstBone may now stand for other matrices and
  // the ones held on the GPU no longer count.
  bonesHeld_ = kNoBones;
  const bool shadows = list.shadows && list.shadowView < list.views.size();
  if (shadows) DrawShadowMap(list);
  // At strength 0 the shader answers lit without using the map, which covers a frame without
  // shadows as well as a GPU that cannot draw them.
  shadowStrength_ = shadows && shadowMapUsable_ ? list.shadowStrength : 0.0f;
  for (const RenderView& view : list.views) DrawView(list, view);
}

// Sets what the meshes of one view have in common and leaves lit_ in use, which DrawSubmesh counts
// on. It has to follow DrawSky and DrawShadowMap, as both switch to another program.
void GlRenderer::SetFrameUniforms(const RenderList& list, const RenderView& view) {
  glUseProgram(lit_.id);
  glUniformMatrix4fv(lit_.U("uViewProj"), 1, GL_FALSE, view.viewProj.m);
  glUniform3f(lit_.U("uEye"), view.eye.x, view.eye.y, view.eye.z);
  glUniform3f(lit_.U("uLightDirection"), list.lightDirection.x, list.lightDirection.y, list.lightDirection.z);
  glUniform3f(lit_.U("uLightColor"), list.lightColor.r, list.lightColor.g, list.lightColor.b);
  glUniform3f(lit_.U("uAmbient"), list.ambient.r, list.ambient.g, list.ambient.b);
  glUniform3f(lit_.U("uGroundAmbient"), list.groundAmbient.r, list.groundAmbient.g, list.groundAmbient.b);
  glUniform3f(lit_.U("uFog"), list.fogStart, list.fogEnd, list.fog ? 1.0f : 0.0f);
  // Under a sky the far ground fades into the horizon it meets.
  const Color& fog = view.sky ? view.background : list.fogColor;
  glUniform3f(lit_.U("uFogColor"), fog.r, fog.g, fog.b);
  glUniform1i(lit_.U("uTexture"), 0);
  glUniform1i(lit_.U("uShadowMap"), 1);
  glUniform1f(lit_.U("uShadowStrength"), shadowStrength_);
  glUniformMatrix4fv(lit_.U("uShadowViewProj"), 1, GL_FALSE, list.shadowViewProj.m);
  glUniform1f(lit_.U("uShadowTexel"), list.shadowTexel);
  // The shadow map stays on unit 1 for the whole view. Going back to unit 0 keeps the binds of
  // material textures from replacing it.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE0);
}

// Decides whether this draw is skinned and puts its palette in the uniform buffer. The given
// program must be the one in use, as glUniform1i sets the current program's uniform. A draw whose
// bones would reach past the limit or the palette's end is drawn rigidly with uModel.
void GlRenderer::UseBones(const RenderList& list, const MeshDraw& draw, const GpuMesh& g, Program& program) {
  const bool skinned = g.skinned && draw.boneCount > 0 && draw.boneCount <= kMaxSkinBones &&
                       draw.firstBone + draw.boneCount <= list.bonePalette.size();
  glUniform1i(program.U("uSkinned"), skinned ? 1 : 0);
  // A renderer's submeshes follow one another and the shadow pass draws what the
  // view draws: the palette goes up once and serves them all while it is held.
  if (!skinned || bonesHeld_ == draw.firstBone) return;
  // The mesh's bone 0 is the palette's entry firstBone: for 20 bones starting at 40, matrices 40
  // to 59 go to the front of the block, 1280 bytes in all.
  glBindBuffer(GL_UNIFORM_BUFFER, bonesUbo_);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(draw.boneCount * sizeof(Mat4)),
                  list.bonePalette.data() + draw.firstBone);
  bonesHeld_ = draw.firstBone;
}

// Draws one submesh with its material, for opaque and transparent meshes alike; blending and depth
// writes are up to DrawView. Expects SetFrameUniforms to have run for this view.
void GlRenderer::DrawSubmesh(const RenderList& list, const MeshDraw& draw) {
  GpuMesh& g = Upload(*draw.mesh);
  if (draw.submesh >= static_cast<int>(g.ranges.size())) return;
  const auto [first, count] = g.ranges[static_cast<size_t>(draw.submesh)];
  const Mat4& model = draw.model;
  const Material& m = *draw.material;
  if (count == 0) return;
  glUniformMatrix4fv(lit_.U("uModel"), 1, GL_FALSE, model.m);
  UseBones(list, draw, g, lit_);
  float normal[9];
  // Used for unskinned meshes. The shader turns a skinned mesh's normals with the blended bone
  // matrix instead.
  model.NormalMatrix(normal);
  glUniformMatrix3fv(lit_.U("uNormalMatrix"), 1, GL_FALSE, normal);
  const Color c = m.color();
  const Color e = m.GetColor(Material::kEmission);
  glUniform4f(lit_.U("uColor"), c.r, c.g, c.b, c.a);
  glUniform3f(lit_.U("uEmission"), e.r, e.g, e.b);
  glUniform1i(lit_.U("uLit"), m.lit() ? 1 : 0);
  const Vec2 scale = m.GetTextureScale(Material::kMainTex), offset = m.GetTextureOffset(Material::kMainTex);
  // Scale in xy and offset in zw: with a scale of 2 and an offset of 0.5, u = 0.25 is read at 1.0.
  glUniform4f(lit_.U("uTexST"), scale.x, scale.y, offset.x, offset.y);
  glActiveTexture(GL_TEXTURE0);
  const auto tex = m.mainTexture();
  glBindTexture(GL_TEXTURE_2D, Texture(tex.get()));
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(std::uint32_t)));
  ++drawCalls;
  triangles += count / 3;
}

// Draws one view from its clear to its effects. The order matters: the opaque meshes lay down the
// depth that transparent meshes and effects are then tested against.
void GlRenderer::DrawView(const RenderList& list, const RenderView& view) {
  glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.sky) DrawSky(view, list.skyColor);

  // The shadow map and the sky switched off culling and, for the sky, the depth test, so the state
  // is set up from scratch here.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Front faces wind clockwise on screen: Cross(b - a, c - a) points out of the surface.
  glFrontFace(GL_CW);
  SetFrameUniforms(list, view);

  const MeshDraw* draws = list.draws.data() + view.firstOpaque;
  for (std::uint32_t i = 0; i < view.opaqueCount; ++i) DrawSubmesh(list, draws[i]);
  if (view.transparentCount > 0) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent meshes are hidden by nearer opaque ones but leave no depth of their own, so they
    // blend over each other in the order of the list.
    glDepthMask(GL_FALSE);
    // The transparent draws follow the view's opaque ones directly in list.draws.
    draws += view.opaqueCount;
    for (std::uint32_t i = 0; i < view.transparentCount; ++i) DrawSubmesh(list, draws[i]);
  }
  DrawEffects(list, view);
  glBindVertexArray(0);
}

// Draws particles and other coloured triangles, blended and tested against the depth of the meshes
// but writing none. Culling is off, so they show from both sides.
void GlRenderer::DrawEffects(const RenderList& list, const RenderView& view) {
  glUseProgram(colored_.id);
  glUniformMatrix4fv(colored_.U("uViewProj"), 1, GL_FALSE, view.viewProj.m);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (std::uint32_t i = 0; i < view.effectCount; ++i) {
    const EffectDraw& effect = list.effects[view.firstEffect + i];
    if (effect.vertexCount == 0) continue;
    glUniform1i(colored_.U("uRound"), effect.round ? 1 : 0);
    glUniform1i(colored_.U("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(effect.texture));
    glBindVertexArray(coloredVao_);
    // The buffer has to be bound by itself: a vertex array remembers which buffer its attributes
    // read, but not the one glBufferData fills.
    glBindBuffer(GL_ARRAY_BUFFER, coloredVbo_);
    // New storage for each effect lets the driver keep the previous contents until the draws that
    // use them are done.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effect.vertexCount * sizeof(EffectVertex)),
                 list.effectVertices.data() + effect.firstVertex, GL_STREAM_DRAW);
    const auto count = static_cast<GLsizei>(effect.vertexCount);
    const bool strip = effect.shape == EffectDraw::Shape::Strip;
    glDrawArrays(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, 0, count);
    ++drawCalls;
    // A strip of 10 vertices makes 8 triangles, a plain list of 12 makes 4.
    triangles += strip ? count - 2 : count / 3;
  }
  glDepthMask(GL_TRUE);
}

// Draws the commands in list order over the finished 3D frame, without depth, so later ones cover
// earlier ones. Vertices and indices go up once for the whole list and each command draws its own
// range of them.
void GlRenderer::Draw2D(const DrawList2D& list) {
  if (list.commands.empty() || list.vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_.id);
  // Screen pixels over the whole target: a supersized capture scales the UI with it.
  const Mat4 proj = Mat4::Ortho(static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
  glUniformMatrix4fv(ui_.U("uProjection"), 1, GL_FALSE, proj.m);
  glUniform1i(ui_.U("uTexture"), 0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawCommand2D& c : list.commands) {
    // A command that reaches past the indices is skipped, as GL would otherwise read beyond the
    // buffer.
    if (c.indexCount == 0 || c.firstIndex + c.indexCount > list.indices.size()) continue;
    const unsigned tex = Texture(c.texture);
    glBindTexture(GL_TEXTURE_2D, tex);
    if (c.texture) {
      // UI images are drawn pixel for pixel more often than not: no wrapping at the edges.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
    ++drawCalls;
    triangles += c.indexCount / 3;
  }
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
}

// Ends a capture begun by BeginFrame, fills rgba with its pixels, top row first, and puts the
// picture in the window. Call it after the frame's last draw. Returns false and leaves the
// arguments alone when no capture is on, so a second call in the same frame does nothing.
bool GlRenderer::FinishCapture(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!capturing_) return false;
  capturing_ = false;
  width = targetWidth_;
  height = targetHeight_;
  if (captureFromWindow_) {
    // The window must hold the resolved frame before it is read. The ShowFrame that ends the frame
    // then finds shown_ set and does not resolve again.
    ShowFrame();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    ReadBack(rgba, width, height);
    return true;
  }
  // Resolves the samples into a plain texture, read back here and drawn onto the
  // screen, scaled down to it.
  capture_->ResolveInto(resolveFbo_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  ReadBack(rgba, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenWidth_, screenHeight_);
  ShowOnScreen(resolveColor_);
  // This frame went into the capture target, so ShowFrame must not copy the frame target, which
  // was not drawn this time, over it.
  shown_ = true;
  return true;
}

// Reads from the framebuffer bound for reading, so the caller binds that first, and it must not be
// multisampled off-screen storage.
void GlRenderer::ReadBack(std::vector<std::uint8_t>& rgba, int width, int height) {
  const size_t stride = static_cast<size_t>(width) * 4;
  rgba.resize(stride * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> rows(rgba.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads the bottom row first; files start at the top.
  for (int y = 0; y < height; ++y) {
    // With a height of 3, output row 0 comes from GL's row 2, row 1 from row 1 and row 2 from row
    // 0.
    std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                rgba.data() + static_cast<size_t>(y) * stride);
  }
}

// Brings the off-screen frame into the window, at most once a frame; without a frame target the
// window already has it. A shader resolves it where one was linked, otherwise a blit does.
void GlRenderer::ShowFrame() {
  if (shown_) return;
  shown_ = true;
  if (!frameTarget_) return;
  if (resolve_.id) {
    ResolveByShader();
  } else if (frameResolveChecked_) {
    frameTarget_->ResolveInto(0);
  } else {
    // A window whose colour format differs from the target's refuses the blit (GLES
    // resolves only between equal formats): then the frames go straight in.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Errors left from earlier calls were drained just before, so one found after this blit
    // belongs to it.
    frameTarget_->ResolveInto(0);
    if (glGetError() != GL_NO_ERROR) {
      Log::Warning("the window takes no anti-aliased frame on this GPU: drawing without anti-aliasing");
      frameTarget_.reset();
      captureSamples_ = 0;
      capture_.reset();  // remade with the window's edges
    }
    // Tested on the first blit only. Later frames go without asking for errors, which can make the
    // CPU wait for the GPU.
    frameResolveChecked_ = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Averages the samples of the frame target into the window, pixel for pixel. Called only when
// resolve_.id is set, which needs a frame target whose colour is a texture.
void GlRenderer::ResolveByShader() {
#ifndef __EMSCRIPTEN__
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, frameTarget_->width(), frameTarget_->height());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(resolve_.id);
  glUniform1i(resolve_.U("uFrame"), 0);
  // The count the target holds, kept at 1 or more because the shader divides by it.
  glUniform1i(resolve_.U("uSamples"), std::max(1, frameTarget_->samplesHeld()));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, frameTarget_->colorTexture());
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  glEnable(GL_DEPTH_TEST);
#endif
}

// Fills the window with a texture, using the UI's program and buffers. Overwriting those buffers
// is harmless, as Draw2D fills them again on each call.
void GlRenderer::ShowOnScreen(unsigned texture) {
  const float w = static_cast<float>(screenWidth_), h = static_cast<float>(screenHeight_);
  // The texture's rows run bottom first, as GL drew them: v = 0 at the bottom.
  const Vertex2D quad[4] = {{0, 0, 0, 0, 255, 255, 255, 255},
                            {w, 0, 1, 0, 255, 255, 255, 255},
                            {w, h, 1, 1, 255, 255, 255, 255},
                            {0, h, 0, 1, 255, 255, 255, 255}};
  const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The capture's alpha must not count here: with blending on, see-through pixels would mix with
  // what the window held before.
  glDisable(GL_BLEND);
  glUseProgram(ui_.id);
  // The quad spans the window whatever the texture's size, so linear filtering scales a larger
  // capture down to fit.
  const Mat4 proj = Mat4::Ortho(w, h);
  glUniformMatrix4fv(ui_.U("uProjection"), 1, GL_FALSE, proj.m);
  glUniform1i(ui_.U("uTexture"), 0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
