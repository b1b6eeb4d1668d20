/*
 * Converts each glTF animation into an AnimationClip, keyed by name. Build walks the animations
 * and has Channel make one curve per channel; Channel reads key times and values through
 * ReadFloats, checks that they match, and emits keys through Key, which does the mirroring. Node
 * indices go through `ours_` to reach `paths_`, so both tables must be complete before Build runs
 * and must outlive the builder, which holds references to them. A finished clip is resolved
 * against the registry before it is stored.
 */
#include "engine/assets/GltfClips.h"

#include <tiny_gltf.h>

#include "engine/assets/GltfAccessor.h"
#include "engine/math/Quat.h"

namespace engine {

namespace {

// Decides both how many numbers a key carries and how they are mirrored.
enum class Target { Position, Rotation, Scale };

// A value from glTF's frame into ours: positions and rotations mirrored across x;
// a scale reads the same in both.
AnimationClip::Key Key(float time, const float* v, Target channel) {
  // Reads four numbers from `v` for a rotation and three otherwise, so the caller's pointer must
  // have that many behind it.
  const bool rotation = channel == Target::Rotation;
  const int n = rotation ? 4 : 3;
  AnimationClip::Key k;
  k.time = time;
  k.count = n;
  for (int i = 0; i < n; ++i) k.value[i] = v[i];
  if (rotation) {
    // Mirroring across x keeps turns about the x axis and reverses those about y and z, hence the
    // two minus signs. Normalising matters for sampled splines, whose components are blended one
    // by one and drift off unit length.
    const Quat q = Quat(v[0], -v[1], -v[2], v[3]).normalized();
    k.value[0] = q.x, k.value[1] = q.y, k.value[2] = q.z, k.value[3] = q.w;
  } else if (channel == Target::Position) {
    k.value[0] = -v[0];
  }
  return k;
}

}  // namespace

std::map<std::string, std::shared_ptr<const AnimationClip>> ClipBuilder::Build() const {
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
  for (size_t a = 0; a < g_.animations.size(); ++a) {
    const tinygltf::Animation& anim = g_.animations[a];
    const std::string name = anim.name.empty() ? "Animation" + std::to_string(a) : anim.name;
    const std::string what = "animation '" + name + "'";
    // Names are the map's keys, so a duplicate would lose a clip. A generated name counts too: an
    // unnamed animation at index 1 clashes with one that is called "Animation1".
    if (clips.count(name)) throw GltfFault(what + ": two animations share this name");
    auto clip = std::make_shared<AnimationClip>();
    for (size_t c = 0; c < anim.channels.size(); ++c) {
      clip->curves.push_back(
          Channel(static_cast<int>(a), static_cast<int>(c), what + " channel " + std::to_string(c)));
    }
    // Resolve needs the finished list of curves and works on a clip that is still mutable; once in
    // the map it is shared as const. A non-empty string is the reason it failed.
    const std::string fault = clip->Resolve(registry_);
    if (!fault.empty()) throw GltfFault(what + ": " + fault);
    clips.emplace(name, std::move(clip));
  }
  return clips;
}

AnimationClip::Curve ClipBuilder::Channel(int animation, int channel, const std::string& what) const {
  const tinygltf::Animation& anim = g_.animations[static_cast<size_t>(animation)];
  const tinygltf::AnimationChannel& ch = anim.channels[static_cast<size_t>(channel)];
  if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= anim.samplers.size()) {
    throw GltfFault(what + ": no sampler " + std::to_string(ch.sampler));
  }
  // A node that was not visited as part of the scene has -1 in `ours_` and therefore no path a
  // curve could name.
  if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= ours_.size() ||
      ours_[static_cast<size_t>(ch.target_node)] < 0) {
    throw GltfFault(what + ": its node " + std::to_string(ch.target_node) + " is outside the scene's node tree");
  }
  std::string property;
  Target kind = Target::Position;
  if (ch.target_path == "translation") {
    property = "localPosition";
  } else if (ch.target_path == "rotation") {
    property = "localRotation";
    kind = Target::Rotation;
  } else if (ch.target_path == "scale") {
    property = "localScale";
    kind = Target::Scale;
  } else {
    throw GltfFault(what + ": animates '" + ch.target_path + "'; only translation, rotation and scale are imported");
  }
  const int n = kind == Target::Rotation ? 4 : 3;
  const tinygltf::AnimationSampler& s = anim.samplers[static_cast<size_t>(ch.sampler)];
  const std::vector<float> times = ReadFloats(g_, s.input, 1, what + " input");
  const std::vector<float> values = ReadFloats(g_, s.output, n, what + " output");
  if (times.empty()) throw GltfFault(what + ": has no keys");
  for (size_t i = 0; i < times.size(); ++i) {
    // Equal neighbouring times pass; only a step backwards or a negative time is refused.
    if (times[i] < 0 || (i > 0 && times[i] < times[i - 1])) {
      throw GltfFault(what + ": its key times are not increasing from 0");
    }
  }
  const std::string mode = s.interpolation.empty() ? "LINEAR" : s.interpolation;
  const bool cubic = mode == "CUBICSPLINE";
  if (mode != "LINEAR" && mode != "STEP" && !cubic) throw GltfFault(what + ": unknown interpolation '" + mode + "'");
  // A cubic key stores three values: in-tangent, value, out-tangent. Two rotation keys therefore
  // need 2 * 4 = 8 numbers when linear and 2 * 4 * 3 = 24 when cubic. The pointer arithmetic below
  // depends on this exact size.
  if (values.size() != times.size() * static_cast<size_t>(n) * (cubic ? 3 : 1)) {
    throw GltfFault(what + ": its output has not one value a key");
  }

  AnimationClip::Curve curve;
  curve.property = paths_[static_cast<size_t>(ours_[static_cast<size_t>(ch.target_node)])] + ":Node." + property;
  // Points at the key's value, past the in-tangent when cubic. For a cubic position, key 1 starts
  // at 1 * 3 * 3 = 9 and its value at 12, so the tangents sit n numbers before and after the
  // pointer.
  auto value = [&](size_t key) { return &values[key * static_cast<size_t>(n) * (cubic ? 3 : 1) + (cubic ? n : 0)]; };
  for (size_t i = 0; i < times.size(); ++i) {
    // Repeats the previous value at the new key's time, just before the new value is added, so
    // linear playback holds and then jumps. The order of the two keys is what makes the step go
    // the right way.
    if (i > 0 && mode == "STEP") curve.keys.push_back(Key(times[i], value(i - 1), kind));
    if (i > 0 && cubic) {
      // Hermite between the two keys, with glTF's tangents scaled by the segment's length.
      const float d = times[i] - times[i - 1];
      const float* v0 = value(i - 1);
      const float* b0 = v0 + n;               // out-tangent of the earlier key
      const float* v1 = value(i);
      const float* a1 = v1 - n;               // in-tangent of the later key
      // Runs from 1 to 7 only, as the segment's ends are added as keys of their own. Two cubic
      // keys thus become 1 + 7 + 1 = 9.
      for (int k = 1; k < kCubicSamples; ++k) {
        const float t = static_cast<float>(k) / kCubicSamples, t2 = t * t, t3 = t2 * t;
        float p[4];
        for (int c = 0; c < n; ++c) {
          // At t = 0.5 the four factors are 0.5, 0.125, 0.5 and -0.125: the midpoint of the two
          // values, bent by an eighth of the difference between the scaled tangents. Blending
          // happens in glTF's frame, and Key mirrors the result.
          p[c] = (2 * t3 - 3 * t2 + 1) * v0[c] + (t3 - 2 * t2 + t) * d * b0[c] + (-2 * t3 + 3 * t2) * v1[c] +
                 (t3 - t2) * d * a1[c];
        }
        curve.keys.push_back(Key(times[i - 1] + d * t, p, kind));
      }
    }
    curve.keys.push_back(Key(times[i], value(i), kind));
  }
  return curve;
}

}  // namespace engine
