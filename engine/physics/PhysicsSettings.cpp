// The world's settings: gravity and the collision matrix, from code or from content.

#include "engine/physics/PhysicsWorld.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

// Bullet's own setGravity hands the new value only to bodies that are awake, so the loop gives it
// to sleeping ones as well. Kinematic bodies and those with useGravity off keep what they have.
void PhysicsWorld::gravity(const Vec3& value) {
  impl_->world.setGravity(ToBt(value));
  for (auto& b : impl_->bodies) {
    if (b->body->useGravity() && !b->body->isKinematic()) {
      b->rb->setGravity(ToBt(value));
      // A body asleep on a slope or in mid-air would otherwise stay put under the new pull until
      // something else woke it.
      b->rb->activate(true);
    }
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // Layers run from 0 to 31; a call with 32 or -1 returns without an error and changes nothing.
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
  impl_->matrix.Ignore(layerA, layerB, ignore);
  // Pairs already made between these layers are re-judged.
  auto* cache = impl_->world.getPairCache();
  for (auto& b : impl_->bodies) {
    // Frees the contact data cached on the pairs that hold this body, whatever their layers; pairs
    // that still collide build theirs anew in the next step.
    cache->cleanProxyFromPairs(b->rb->getBroadphaseHandle(), &impl_->dispatcher);
    if (!b->body->isKinematic()) b->rb->activate(true);  // what rested on a pair now apart falls
  }
  for (auto* cs : impl_->standalone) {
    // Static colliders can be skipped, as their pairs with bodies or moving colliders are cleaned
    // from the other side.
    if (!cs->isStatic) cache->cleanProxyFromPairs(cs->object->getBroadphaseHandle(), &impl_->dispatcher);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  return !impl_->matrix.Collide(layerA, layerB);
}

LayerMask PhysicsWorld::CollisionMaskOf(int layer) const { return impl_->matrix.MaskOf(layer); }

// Entries take effect as they are read, so when a later one throws, the earlier ones stay applied.
void PhysicsWorld::LoadSettings(const std::string& jsonText, const std::string& file) {
  ContentLocation where{file, "", "", ""};
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const Json::parse_error& e) {
    where.Fail(std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) where.Fail("expected an object of physics settings");
  for (auto it = j.begin(); it != j.end(); ++it) {
    where.field = it.key();
    if (it.key() == "gravity") {
      const Json& g = it.value();
      if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() || !g[2].is_number()) {
        where.Fail("expected [x, y, z]");
      }
      gravity(Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>()));
    } else if (it.key() == "ignoreCollisions") {
      const Json& list = it.value();
      if (!list.is_array()) where.Fail("expected a list of layer name pairs");
      for (size_t i = 0; i < list.size(); ++i) {
        where.field = "ignoreCollisions[" + std::to_string(i) + "]";
        const Json& pair = list[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
          where.Fail("expected a pair of layer names [\"A\", \"B\"]");
        }
        const int a = Layers::NameToLayer(pair[0].get<std::string>());
        const int b = Layers::NameToLayer(pair[1].get<std::string>());
        // Without this check a misspelt name would reach IgnoreLayerCollision as a negative layer
        // and be dropped in silence.
        if (a < 0) where.Fail("no layer named \"" + pair[0].get<std::string>() + "\"");
        if (b < 0) where.Fail("no layer named \"" + pair[1].get<std::string>() + "\"");
        // The list only adds ignored pairs: loading a second file doesn't restore pairs that the
        // first one turned off.
        IgnoreLayerCollision(a, b, true);
      }
    } else {
      where.Fail("unknown physics setting");
    }
  }
}

void PhysicsWorld::LoadSettings(ContentLibrary& content) {
  // With no file the world keeps the values it already has.
  if (!content.Exists(kSettingsFile)) return;
  const std::filesystem::path full = content.root() / kSettingsFile;
  LoadSettings(content.File(kSettingsFile).dump(), full.string());
}

}  // namespace engine
