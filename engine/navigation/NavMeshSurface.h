#pragma once
// Marks a level's static geometry for navigation: the static box and mesh colliders
// on this object and its children (not triggers, not parts of rigid bodies) are what
// the navigation mesh is built from once the surface and everything that starts in
// the same frame have started, for agents of the size given here. Faces that point
// up within `agentMaxSlope` are walkable; the rest, like the sides of a wall, only
// block. One surface per level.

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshGeometry.h"

namespace engine {

class NavMeshSurface : public Component {
 public:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  NavMeshBuildSettings settings() const;
  void settings(const NavMeshBuildSettings& value);
  // Gathers the geometry and builds the mesh again (after the level changed).
  bool BuildNavMesh();
  // The triangles the mesh is built from.
  NavMeshGeometry CollectGeometry() const;

  static void Properties(PropertyDeclaration<NavMeshSurface>& s) {
    s.Add("agentRadius", &NavMeshSurface::agentRadius_)
        .Range(0, 1000)
        .Add("agentHeight", &NavMeshSurface::agentHeight_)
        .Range(0.01, 1000)
        .Add("agentMaxClimb", &NavMeshSurface::agentMaxClimb_)
        .Range(0, 1000)
        .Add("agentMaxSlope", &NavMeshSurface::agentMaxSlope_)
        .Range(0, 90)
        .Add("cellSize", &NavMeshSurface::cellSize_)
        .Range(0.05, 10);
  }

 private:
  void RequestBuild();

  float agentRadius_ = NavMeshBuildSettings{}.agentRadius;
  float agentHeight_ = NavMeshBuildSettings{}.agentHeight;
  float agentMaxClimb_ = NavMeshBuildSettings{}.agentMaxClimb;
  float agentMaxSlope_ = NavMeshBuildSettings{}.agentMaxSlope;
  float cellSize_ = NavMeshBuildSettings{}.cellSize;
  bool built_ = false;
};

}  // namespace engine
