#include "engine/navigation/NavigationWorld.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/RecastSeam.h"

namespace engine {
namespace {

// Nodes DetourNavMeshQuery may visit in one search.
constexpr int kQueryNodes = 2048;
// Polygons a path query may string together.
constexpr int kMaxPathPolys = 512;
// Horizontal speed below which an agent keeps the way it faces.
constexpr float kTurnSpeed = 0.05f;
// Polygons looked at round a point to find the one it stands on.
constexpr int kStandingPolys = 32;
// The crowd's set of avoidance settings every agent uses.
constexpr unsigned char kAvoidanceParams = 0;
// A point this close to a polygon's edge, across the floor, stands on that polygon.
constexpr float kOnEdge = 0.01f;

std::string PointText(const Vec3& p) {
  return "(" + FormatFloat(p.x) + ", " + FormatFloat(p.y) + ", " + FormatFloat(p.z) + ")";
}

// The polygon under (or just over) `p`, within `extents` of it, and the point on it
// right below `p`. Detour's nearest-polygon search is not used for this: of two
// polygons equally near it keeps the first, and a point on the edge between two is
// as near the one beside it (whose edge it touches) as the one it stands over, so a
// point in the middle of the floor could come back as beside the mesh, not on it.
// Layouts put things on round numbers, and coarse meshes have their edges there.
bool StandingPoly(const dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& p, const float* extents,
                  dtPolyRef& ref, Vec3& onMesh) {
  dtPolyRef polys[kStandingPolys];
  int count = 0;
  query.queryPolygons(&p.x, extents, &filter, polys, &count, kStandingPolys);
  ref = 0;
  float nearest = 0;
  for (int i = 0; i < count; ++i) {
    Vec3 closest;
    bool over = false;
    if (dtStatusFailed(query.closestPointOnPoly(polys[i], &p.x, &closest.x, &over))) continue;
    if (!over && (closest - p).horizontal().magnitude() > kOnEdge) continue;
    const float height = std::fabs(closest.y - p.y);
    if (ref && height >= nearest) continue;
    ref = polys[i];
    nearest = height;
    onMesh = Vec3(p.x, closest.y, p.z);
  }
  return ref != 0;
}

}  // namespace

struct NavigationWorld::Impl {
  NavMeshBuildSettings settings;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  // The mesh's bounds, for searches that must reach all of it.
  Vec3 meshCenter;
  Vec3 meshHalfSize;

  ~Impl() { Free(); }
  void Free() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
  }
};

NavigationWorld::NavigationWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
  agents_.reserve(kMaxAgents);
}

NavigationWorld::~NavigationWorld() {
  for (NavMeshAgent* a : agents_) {
    a->world_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

NavigationWorld* NavigationWorld::Of(Engine& engine) { return engine.GetModule<NavigationWorld>(); }

NavigationWorld& NavigationWorld::AddTo(Engine& engine) {
  return engine.AddModule(std::make_unique<NavigationWorld>(engine));
}

bool NavigationWorld::hasMesh() const { return impl_->mesh != nullptr; }

void NavigationWorld::Clear() {
  for (NavMeshAgent* a : agents_) {
    a->crowdIndex_ = -1;
    a->moving_ = false;
    a->destinationPending_ = a->hasDestination_;
    a->offMeshLogged_ = false;
  }
  impl_->Free();
}

bool NavigationWorld::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
  Clear();
  std::string error;
  dtNavMesh* mesh = BuildNavMesh(geometry, settings, error);
  if (!mesh) {
    Log::Error("navigation mesh: " + error);
    return false;
  }
  Impl& m = *impl_;
  m.settings = settings;
  m.mesh = mesh;
  m.query = dtAllocNavMeshQuery();
  m.crowd = dtAllocCrowd();
  // Avoidance looks this far round an agent; agents wider than the mesh's own agent
  // still avoid each other, only with a smaller look-out.
  const float maxRadius = std::max(settings.agentRadius, 0.1f) * 4.0f;
  if (!m.query || dtStatusFailed(m.query->init(mesh, kQueryNodes)) || !m.crowd ||
      !m.crowd->init(kMaxAgents, maxRadius, mesh)) {
    Log::Error("navigation mesh: the path queries could not be set up");
    m.Free();
    return false;
  }
  // Avoidance tries velocities round each agent at every update. Detour's own
  // setting refines its two rings of seven five times, some seventy samples per
  // agent and most of a crowd update's cost; three times steers as well, round
  // each other and up to a goal by a wall (twice falls short of such a goal).
  dtObstacleAvoidanceParams avoidance = *m.crowd->getObstacleAvoidanceParams(kAvoidanceParams);
  avoidance.adaptiveDepth = 3;
  m.crowd->setObstacleAvoidanceParams(kAvoidanceParams, &avoidance);
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh)->getTile(0);
  const Vec3 lo(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
  const Vec3 hi(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
  m.meshCenter = (lo + hi) * 0.5f;
  m.meshHalfSize = (hi - lo) * 0.5f;
  return true;
}

bool NavigationWorld::ClosestReachable(const Vec3& from, const Vec3& to, Vec3& reached) const {
  const Impl& m = *impl_;
  if (!m.query) return false;
  // Standing at `from`: a polygon right under (or just over) it, as an agent is placed.
  const float standing[3] = {m.settings.cellSize, m.settings.agentHeight * 0.5f, m.settings.cellSize};
  dtPolyRef start = 0;
  Vec3 onMesh = from;
  if (!StandingPoly(*m.query, m.filter, from, standing, start, onMesh)) return false;
  // The goal may be anywhere: the search box reaches the whole mesh from it.
  const Vec3 away = to - m.meshCenter;
  const Vec3 extents = m.meshHalfSize + Vec3(std::fabs(away.x), std::fabs(away.y), std::fabs(away.z)) + Vec3::one();
  Vec3 goalOnMesh = to;
  const dtPolyRef goal = recast::NearestPoly(*m.query, &to.x, &extents.x, m.filter, &goalOnMesh.x);
  if (!goal) return false;
  std::vector<dtPolyRef> path(kMaxPathPolys);
  int count = 0;
  m.query->findPath(start, goal, &onMesh.x, &goalOnMesh.x, &m.filter, path.data(), &count, kMaxPathPolys);
  if (count == 0) return false;
  // A path that stops short ends on the polygon nearest the goal it could reach.
  reached = goalOnMesh;
  if (path[static_cast<size_t>(count - 1)] != goal) {
    m.query->closestPointOnPoly(path[static_cast<size_t>(count - 1)], &goalOnMesh.x, &reached.x, nullptr);
  }
  return true;
}

void NavigationWorld::Register(NavMeshAgent& agent) {
  if (agent.world_ == this) return;
  agent.world_ = this;
  agent.crowdIndex_ = -1;
  agent.moving_ = false;
  agent.destinationPending_ = agent.hasDestination_;
  agents_.push_back(&agent);
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
  if (agent.world_ != this) return;
  if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.moving_ = false;
  agent.world_ = nullptr;
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavigationWorld::BuildBeforePhysics(NavMeshSurface& surface) { pendingBuild_ = &surface; }

void NavigationWorld::BeforePhysicsSteps() {
  NavMeshSurface* surface = pendingBuild_.get();
  pendingBuild_.reset();
  if (surface && surface->isActiveAndEnabled()) surface->BuildNavMesh();
}

void NavigationWorld::AfterPhysicsSteps() { Update(engine_.clock().deltaTime); }

void NavigationWorld::Update(float dt) {
  if (!impl_->crowd) return;
  for (NavMeshAgent* a : agents_) Sync(*a);
  impl_->crowd->update(dt, nullptr);
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ >= 0) Follow(*a, dt);
  }
}

void NavigationWorld::Place(NavMeshAgent& agent) {
  Impl& m = *impl_;
  const Vec3 p = agent.node().position();
  // The node stands on the mesh: a polygon right under (or just over) its feet.
  const float extents[3] = {m.settings.cellSize, std::max(agent.height_, m.settings.agentHeight) * 0.5f,
                            m.settings.cellSize};
  dtPolyRef ref = 0;
  Vec3 onMesh = p;
  if (!StandingPoly(*m.query, m.filter, p, extents, ref, onMesh)) {
    if (!agent.offMeshLogged_) {
      Log::Warning("NavMeshAgent on '" + agent.sceneObject().name() + "' is off the navigation mesh at " +
                   PointText(p) + "; it stays where it is");
      agent.offMeshLogged_ = true;
    }
    return;
  }
  dtCrowdAgentParams params{};
  agent.crowdIndex_ = m.crowd->addAgent(&onMesh.x, &params);
  if (agent.crowdIndex_ < 0) {
    if (!agent.offMeshLogged_) {
      Log::Warning("NavMeshAgent on '" + agent.sceneObject().name() + "': more than " + std::to_string(kMaxAgents) +
                   " agents; it stays where it is");
      agent.offMeshLogged_ = true;
    }
    return;
  }
  agent.offMeshLogged_ = false;
  agent.moving_ = false;
  agent.node().position(onMesh);
}

void NavigationWorld::Sync(NavMeshAgent& agent) {
  Impl& m = *impl_;
  if (agent.crowdIndex_ < 0) Place(agent);
  if (agent.crowdIndex_ < 0) return;
  const int idx = agent.crowdIndex_;

  dtCrowdAgentParams params{};
  params.radius = agent.radius_;
  params.height = agent.height_;
  params.maxAcceleration = agent.acceleration_;
  // A stopped agent keeps its move target and only loses its speed: it brakes as
  // before, and its path's corners go on following where it really stands, so
  // one that slides past a corner while braking steers on to the next corner,
  // not back to the one behind it.
  params.maxSpeed = agent.isStopped_ ? 0.0f : agent.speed_;
  params.collisionQueryRange = agent.radius_ * 12.0f;
  params.pathOptimizationRange = agent.radius_ * 30.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (agent.avoidance_) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = kAvoidanceParams;
  params.separationWeight = 2.0f;
  params.userData = &agent;
  m.crowd->updateAgentParameters(idx, &params);

  if (agent.destinationPending_) {
    agent.destinationPending_ = false;
    agent.moving_ = false;
    // Off the mesh, the nearest point of it stands in for the destination; the path
    // ends at the polygon nearest to that when it cannot be reached at all.
    // The search box reaches the whole mesh from wherever the destination is.
    const Vec3 away = agent.requested_ - m.meshCenter;
    const Vec3 extents =
        m.meshHalfSize + Vec3(std::fabs(away.x), std::fabs(away.y), std::fabs(away.z)) + Vec3::one();
    Vec3 target = agent.requested_;
    const dtPolyRef ref = recast::NearestPoly(*m.query, &agent.requested_.x, &extents.x, m.filter, &target.x);
    agent.destinationPoly_ = ref;
    agent.destination_ = target;
    agent.hasDestination_ = ref != 0;
  }
  const Vec3 position = agent.node().position();
  const bool arrived = agent.stoppingDistance_ > 0.0f &&
                       Vec3::Distance(position, agent.destination_) <= agent.stoppingDistance_;
  const bool wantsToMove = agent.hasDestination_ && !arrived;
  if (wantsToMove && !agent.moving_) {
    agent.moving_ = m.crowd->requestMoveTarget(idx, static_cast<dtPolyRef>(agent.destinationPoly_),
                                               &agent.destination_.x);
  } else if (!wantsToMove && agent.moving_) {
    m.crowd->resetMoveTarget(idx);
    agent.moving_ = false;
  }
}

void NavigationWorld::Follow(NavMeshAgent& agent, float dt) {
  const dtCrowdAgent* a = impl_->crowd->getAgent(agent.crowdIndex_);
  const Vec3 position(a->npos[0], a->npos[1], a->npos[2]);
  agent.velocity_ = Vec3(a->vel[0], a->vel[1], a->vel[2]);
  if (agent.moving_ && a->ncorners > 0) {
    agent.steeringTarget_ = Vec3(a->cornerVerts[0], a->cornerVerts[1], a->cornerVerts[2]);
  } else {
    agent.steeringTarget_ = agent.moving_ ? agent.destination_ : position;
  }
  Node& node = agent.node();
  node.position(position);
  const Vec3 flat = agent.velocity_.horizontal();
  // A stopped agent still slides while it brakes; its owner turns it then (a Titan
  // turns where it stands toward its next corner), and the slide must not turn it
  // back, or the two pulls meet and it stands still for good.
  if (!agent.isStopped_ && flat.magnitude() > kTurnSpeed) {
    const float current = node.eulerAngles().y;
    const float wanted = std::atan2(flat.x, flat.z) * Mathf::Rad2Deg;
    const float maxTurn = agent.angularSpeed_ * dt;
    node.rotation(Quat::Euler(0.0f, current + Mathf::Clamp(Mathf::DeltaAngle(current, wanted), -maxTurn, maxTurn), 0.0f));
  }
}

}  // namespace engine
