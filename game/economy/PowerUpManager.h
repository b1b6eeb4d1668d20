#pragma once
// The power-ups bought in the shop before a level: each changes the player's
// tuning and shows an accessory on the character, for the rest of the level
// scene. Nothing is saved: the accessories are hidden in the scene as loaded, so
// every load starts with every power-up off, and whether one is on is read from
// its accessory's own visibility.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/PropertyTable.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/SingletonComponent.h"

namespace engine {
class Material;
class SceneObject;
}  // namespace engine

class PlayerMovementController;

class PowerUpManager : public SingletonComponent<PowerUpManager> {
 public:
  // The keys the shop's buttons carry.
  static constexpr std::string_view keyPUGravity = "Gravity";
  static constexpr std::string_view keyPUInvulnerability = "Invulnerability";
  static constexpr std::string_view keyPUHookPower = "HookPower";

  // The tuning while a power-up is on.
  static constexpr float kGravityMultiplier = 0.4f;
  static constexpr float kHookSpeedMultiplier = 2.5f;
  static constexpr float kMaxHookSpeed = 150;
  static constexpr float kMinHookSpeed = 80;
  static constexpr float kMinHookDistance = 0;
  static constexpr float kMaxHookDistance = 100;
  // The body mesh's slot that carries the boots' look.
  static constexpr int kBootsSlot = 1;

  static void Properties(engine::PropertyDeclaration<PowerUpManager>& p) {
    p.Add("playerMesh", &PowerUpManager::playerMesh_)
        .Add("boots", &PowerUpManager::boots_)
        .Add("scarf", &PowerUpManager::scarf_)
        .Add("mGear", &PowerUpManager::mGear_)
        .Add("bootsColor", &PowerUpManager::bootsColor_)
        .Add("vfxSteam01", &PowerUpManager::vfxSteam01_)
        .Add("vfxSteam02", &PowerUpManager::vfxSteam02_);
  }

  void Start() override;

  // Whether the power-up `name` is on; false for a name that is none of the keys.
  bool PowerUpStatus(std::string_view name) const;
  // Switches the power-up `name` on or off; a name that is none of the keys does nothing.
  void SwitchPowerUp(std::string_view name, bool active);

 private:
  static bool Shown(const engine::Ref<engine::SceneObject>& object);
  static void Show(const engine::Ref<engine::SceneObject>& object, bool shown);
  static PlayerMovementController* Movement();
  void Steam(bool on) const;

  // Content. The boots are a pair, one per foot, switched together; the power-up
  // is on while every boot is shown.
  engine::Ref<engine::SkinnedMeshRenderer> playerMesh_;
  std::vector<engine::Ref<engine::SceneObject>> boots_;
  engine::Ref<engine::SceneObject> scarf_;
  engine::Ref<engine::SceneObject> mGear_;
  // The boots' look: the body's second material in this colour.
  engine::Color bootsColor_{0.25f, 0.2f, 0.16f, 1};
  engine::Ref<engine::ParticleSystem> vfxSteam01_;
  engine::Ref<engine::ParticleSystem> vfxSteam02_;

  // Taken when first active.
  std::shared_ptr<engine::Material> bootsMaterial_;
  std::shared_ptr<engine::Material> playerOriginalMaterial_;
  float originalMinHookSpeed_ = 0;
  float originalMaxHookSpeed_ = 0;
  float originalMinHookDistance_ = 0;
  float originalMaxHookDistance_ = 0;
};
