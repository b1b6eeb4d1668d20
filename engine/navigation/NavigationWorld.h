#pragma once
// Navigation as an engine module: holds the navigation mesh that a NavMeshSurface
// builds at scene load, and moves the NavMeshAgents on it with DetourCrowd (paths,
// steering and avoidance between agents) once per frame, after the physics steps.
// Detour itself stays inside the module's sources.

#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshGeometry.h"

namespace engine {

class Engine;
class NavMeshAgent;
class NavMeshSurface;

class NavigationWorld : public EngineModule {
 public:
  // Agents DetourCrowd makes room for.
  static constexpr int kMaxAgents = 64;

  explicit NavigationWorld(Engine& engine);
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  // The navigation of `engine`, or null when the engine was wired without it.
  static NavigationWorld* Of(Engine& engine);
  static NavigationWorld& AddTo(Engine& engine);

  void BeforePhysicsSteps() override;
  void AfterPhysicsSteps() override;
  // Moves the agents by `dt` seconds (AfterPhysicsSteps passes the frame's delta time).
  void Update(float dt);

  // Replaces the mesh with one built from `geometry`; false (with the reason logged)
  // when nothing walkable came out, and then there is no mesh.
  bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
  void Clear();
  bool hasMesh() const;

  // The point nearest `to` that an agent standing at `from` can walk to over the
  // mesh (`to` itself when it is reachable); false without a mesh or when `from`
  // is off it. What a level's content is checked with: can a Titan get there?
  bool ClosestReachable(const Vec3& from, const Vec3& to, Vec3& reached) const;

  // --- used by the surface and the agents ---
  // Builds `surface`'s mesh before the frame's physics steps: after every Start of
  // the frame has run, so what those Starts add to the level (the layout a level
  // controller places) is in it, whatever order the level's objects start in.
  void BuildBeforePhysics(NavMeshSurface& surface);
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);

 private:
  struct Impl;
  void Sync(NavMeshAgent& agent);
  void Place(NavMeshAgent& agent);
  void Follow(NavMeshAgent& agent, float dt);

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;
  Ref<NavMeshSurface> pendingBuild_;
};

}  // namespace engine
