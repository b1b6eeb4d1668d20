#pragma once
// The tower the player defends: a row of parts, one knocked off by each blow of a
// Titan's tower attack. When the last part is gone the level is lost unless the
// player buys a revive, which rebuilds it. Its health is counted in parts.

#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/LevelTower.h"

class ProtectObjective : public LevelTower {
 public:
  // The tower of the current level; set at the tower's creation and never cleared
  // (it reads empty once the level is gone).
  static inline engine::Ref<ProtectObjective> instance;
  // The tower's footprint in world units; a Titan within its body size plus this stands at the tower.
  static inline float radius = 12.0f;

  // Raised each time a part is knocked off.
  engine::Event<> onRecieveDamage;

  // Knocks off the first part still standing, leaving the destroy effect where it stood.
  void DestroyPart();
  // Every part back, full health, the tower camera off. A player standing where a
  // part comes back is stood on top of the tower.
  void Restore() override;

  int health() const { return health_; }
  int maxHealth() const { return maxHealth_; }
  const std::vector<engine::Ref<engine::SceneObject>>& parts() const { return parts_; }

  void Awake() override;

  static void Properties(engine::PropertyDeclaration<ProtectObjective>& p) {
    p.Add("protectTargetCamera", &ProtectObjective::protectTargetCamera_)
        .Add("parts", &ProtectObjective::parts_)
        .Add("vfxDestroy", &ProtectObjective::vfxDestroy_)
        .Add<int>("health", &ProtectObjective::health)
        .Probe()
        .Add<int>("maxHealth", &ProtectObjective::maxHealth)
        .Probe();
  }

 private:
  void LiftPlayerOutOfTheParts();

  engine::Ref<engine::SceneObject> protectTargetCamera_;
  std::vector<engine::Ref<engine::SceneObject>> parts_;
  engine::TemplateRef vfxDestroy_;
  int health_ = 0;
  int maxHealth_ = 0;
};
