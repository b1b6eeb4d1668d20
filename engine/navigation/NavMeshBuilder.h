#pragma once
// Builds one Detour navigation mesh from world-space triangles with Recast, as a
// single tile. Returns null when nothing walkable is left after the agent's radius
// is taken off the edges (the reason goes to `error`).

#include <string>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshGeometry.h"

class dtNavMesh;

namespace engine {

dtNavMesh* BuildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, std::string& error);

}  // namespace engine
