/*
 * Turns a triangle list into a single-tile Detour mesh. Triangles are rasterised into a voxel
 * height field, filtered for agent height and climb, and shrunk by the agent's radius. What is
 * left is split into regions, traced into contours and cut into polygons with a finer height mesh.
 * Those arrays are then packed into the data block that the Detour mesh takes over. Each stage
 * reads the one before, so the order is fixed, and a failing stage sets the error and returns
 * null.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/navigation/RecastSeam.h"

namespace engine {
namespace {

// The one polygon flag: walkable ground. Detour's filters skip polygons without flags.
constexpr unsigned short kWalkFlag = 1;

// Recast and Detour objects must go back through their own free functions, not delete. The
// overloads let one deleter serve every RecastPtr, so early returns release whatever was built so
// far.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Converts world lengths to whole cells, rounding against the agent: height and radius up, climb
// down. The defaults give cs 0.3 and ch 0.15, so height is 2 / 0.15 = 13.3, taken as 14, climb
// 2.67 as 2, and radius 1.67 as 2.
rcConfig ConfigFor(const NavMeshBuildSettings& s, const float* bmin, const float* bmax) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellSize * 0.5f;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // Long outline edges stay whole: splitting them gives the polygon step many more
  // vertices to cut up (six times slower on a Titan-sized 200x200 level), and the
  // paths string-pull across long polygons just as well.
  cfg.maxEdgeLen = 0;
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells, not world units: 64 cells at 0.3 cover 5.76 square units. Isolated
  // regions below that are dropped, and regions below the merge size are joined to neighbours
  // where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour polygons have a fixed vertex capacity, so Recast must not make larger ones.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  // Room above the highest floor for an agent to stand on it.
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

}  // namespace

// The caller owns the returned mesh and must release it with dtFreeNavMesh.
dtNavMesh* BuildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, std::string& error) {
  if (geometry.triangles.empty()) {
    error = "no walkable geometry";
    return nullptr;
  }
  // The negated comparisons also reject NaN, which would pass a plain "less than" test.
  if (!(settings.cellSize > 0.0f) || !(settings.agentRadius >= 0.0f) || !(settings.agentHeight > 0.0f)) {
    error = "cellSize and agentHeight must be positive and agentRadius not negative";
    return nullptr;
  }
  const float* verts = &geometry.vertices[0].x;
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast reads the vertices as packed floats");
  const int nv = static_cast<int>(geometry.vertices.size());
  const int nt = static_cast<int>(geometry.triangles.size() / 3);
  const int* tris = geometry.triangles.data();

  float bmin[3], bmax[3];
  rcCalcBounds(verts, nv, bmin, bmax);
  const rcConfig cfg = ConfigFor(settings, bmin, bmax);
  rcContext ctx(false);

  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "the height field could not be made";
    return nullptr;
  }
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  // Triangles that are too steep or face down keep area 0. They are still rasterised, so they
  // block without being walkable.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
  if (!recast::RasterizeTriangles(ctx, verts, nv, tris, areas.data(), nt, *solid, cfg.walkableClimb)) {
    error = "the geometry could not be rasterized";
    return nullptr;
  }
  // This filter can make spans walkable again, so it has to run before the ledge filter, whose
  // result it would otherwise undo.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
  // Short-circuiting keeps the steps in order: erosion comes before the regions, and the regions
  // need the distance field.
  if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
      !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "the walkable regions could not be built";
    return nullptr;
  }
  // The compact field holds its own copy of the spans, so the large height field can go before the
  // next allocations.
  solid.reset();

  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!contours || !polys || !detail ||
      !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys) ||
      !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
    error = "the polygons could not be built";
    return nullptr;
  }
  if (polys->npolys == 0) {
    error = "nothing is walkable once the agent's radius is kept from the edges";
    return nullptr;
  }
  for (int i = 0; i < polys->npolys; ++i) {
    polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }
  // Recast gives a flat face one cell of height, so the mesh lies one cell above the
  // ground it was built from; an agent standing on it would hover by that much (half
  // a unit under a Titan-sized grid). Lowered by that cell, it lies on the ground.
  polys->bmin[1] -= cfg.ch;
  polys->bmax[1] -= cfg.ch;
  // Polygon vertices are stored as cells relative to bmin and move with it, but detail vertices
  // hold world heights and need the same shift themselves.
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= cfg.ch;

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in world units, unlike the cell counts in cfg.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "the navigation data could not be made (too many vertices for one tile?)";
    return nullptr;
  }
  RecastPtr<dtNavMesh> mesh(dtAllocNavMesh());
  // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds; after a failure it is still
  // ours to free.
  if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "the navigation mesh could not be initialised";
    return nullptr;
  }
  return mesh.release();
}

}  // namespace engine
