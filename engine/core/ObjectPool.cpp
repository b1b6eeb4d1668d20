#include "engine/core/ObjectPool.h"

#include "engine/core/EngineView.h"
#include "engine/core/PooledObject.h"

namespace engine {

ObjectPool::Spares& ObjectPool::SparesOf(const std::string& templateName) {
  for (Spares& s : pools_) {
    if (s.templateName == templateName) return s;
  }
  pools_.push_back({templateName, {}});
  return pools_.back();
}

SceneObject& ObjectPool::Spawn(const std::string& templateName, const Vec3& position, const Quat& rotation,
                               Node* parent) {
  Spares& spares = SparesOf(templateName);
  const Scene& into = parent ? parent->sceneObject().scene() : engine_.activeScene();
  std::vector<Ref<SceneObject>>& list = spares.objects;
  for (size_t i = list.size(); i-- > 0;) {
    SceneObject* object = list[i].get();
    if (!object) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));  // went with its scene
      continue;
    }
    if (&object->scene() != &into) continue;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    PooledObject& pooled = *object->GetComponent<PooledObject>();
    pooled.spare(false);
    Node& n = object->node();
    if (parent) n.SetParent(parent, false);
    n.position(position);
    n.rotation(rotation);
    object->SetActive(pooled.builtActive());
    return *object;
  }
  SceneObject& made = engine_.Instantiate(templateName, position, rotation, parent);
  made.AddComponent<PooledObject>(static_cast<size_t>(&spares - pools_.data())).Remember();
  return made;
}

void ObjectPool::Despawn(SceneObject& object) {
  if (object.destroyed()) return;
  PooledObject* pooled = object.GetComponent<PooledObject>();
  if (!pooled) {
    // A part of a pooled instance (a child effect that has played) only hides:
    // the instance brings it back at its next use.
    for (const Node* n = object.node().parent(); n; n = n->parent()) {
      if (n->sceneObject().GetComponent<PooledObject>()) {
        object.SetActive(false);
        return;
      }
    }
    engine_.Destroy(object);
    return;
  }
  if (pooled->spare()) return;
  pooled->spare(true);
  object.SetActive(false);
  pooled->Restore();
  pools_[pooled->pool()].objects.push_back(&object);
}

size_t ObjectPool::spareCount(const std::string& templateName) const {
  size_t n = 0;
  for (const Spares& s : pools_) {
    if (s.templateName != templateName) continue;
    for (const Ref<SceneObject>& o : s.objects) n += o ? 1 : 0;
  }
  return n;
}

}  // namespace engine
