#pragma once
// What the navigation mesh is built for: the size of the agents that walk it and the
// grid it is sampled on. Lengths are world units, the slope is degrees.

namespace engine {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  // The horizontal grid step; the vertical one is half of it.
  float cellSize = 0.3f;
};

}  // namespace engine
