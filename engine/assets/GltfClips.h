#pragma once
// A glTF file's animations as clips: each channel becomes a curve on its node's
// local position, rotation or scale, by the node's path below the model's object
// ("Armature/Root/Hips:Node.localRotation"), mirrored into our frame. Linear keys
// stay keys, a step becomes two keys at one time, and cubic splines are sampled
// into linear keys.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace tinygltf {
class Model;
}

namespace engine {

class ClipBuilder {
 public:
  // Keys sampled from each cubic segment.
  static constexpr int kCubicSamples = 8;

  // `ours` maps each glTF node to its index in `paths` (or -1 outside the scene).
  ClipBuilder(const tinygltf::Model& model, const std::vector<int>& ours, const std::vector<std::string>& paths,
              const ComponentRegistry& registry)
      : g_(model), ours_(ours), paths_(paths), registry_(registry) {}

  // Throws GltfFault naming the animation and channel at fault.
  std::map<std::string, std::shared_ptr<const AnimationClip>> Build() const;

 private:
  AnimationClip::Curve Channel(int animation, int channel, const std::string& what) const;

  const tinygltf::Model& g_;
  const std::vector<int>& ours_;
  const std::vector<std::string>& paths_;
  const ComponentRegistry& registry_;
};

}  // namespace engine
