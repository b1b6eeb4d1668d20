#pragma once
// The two Recast/Detour releases the game builds on: Debian's 1.5.1 on the
// desktop, an older snapshot in the browser build. They differ in two calls we
// make; these wrappers use only what both have, so the navigation code reads the
// same on both.

#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <type_traits>

namespace engine::recast {

// The polygon nearest `center` within the box, and whether `center` stands over
// it (rather than beside it): the newer release returns that flag from the query
// itself, the older one through closestPointOnPoly, which both have.
inline dtPolyRef NearestPoly(const dtNavMeshQuery& query, const float* center, const float* halfExtents,
                             const dtQueryFilter& filter, float* nearest, bool* over = nullptr) {
  dtPolyRef ref = 0;
  query.findNearestPoly(center, halfExtents, &filter, &ref, nearest);
  if (over) {
    *over = false;
    float closest[3];
    if (ref) query.closestPointOnPoly(ref, center, closest, over);
  }
  return ref;
}

// Rasterizes triangles into the height field; false when Recast reports it could
// not (the older release reports nothing, and cannot fail but for memory).
// (A template, so the branch for the other release is never compiled.)
template <class Heightfield>
bool RasterizeTriangles(rcContext& ctx, const float* verts, int nv, const int* tris, const unsigned char* areas, int nt,
                        Heightfield& solid, int flagMergeThreshold) {
  using Result = decltype(rcRasterizeTriangles(&ctx, verts, nv, tris, areas, nt, solid, flagMergeThreshold));
  if constexpr (std::is_void_v<Result>) {
    rcRasterizeTriangles(&ctx, verts, nv, tris, areas, nt, solid, flagMergeThreshold);
    return true;
  } else {
    return rcRasterizeTriangles(&ctx, verts, nv, tris, areas, nt, solid, flagMergeThreshold);
  }
}

}  // namespace engine::recast
