#include "engine/core/ObjectPool.h"

#include "engine/core/EngineView.h"
#include "engine/core/PooledObject.h"
#include "engine/core/SceneObject.h"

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
  ++spares.made;
  return made;
}

void ObjectPool::Fill(const std::string& templateName, size_t count, Scene& scene) {
  Spares& spares = SparesOf(templateName);
  // The spares of the scene before went with it. Spawn lets go of such handles only
  // as far as it looks, so they would pile up, a level's worth at each fill.
  std::erase_if(spares.objects, [](const Ref<SceneObject>& o) { return !o; });
  size_t have = 0;
  for (const Ref<SceneObject>& o : spares.objects) have += o && &o->scene() == &scene;
  if (have >= count) return;
  // Room for every instance to come back at once.
  spares.objects.reserve(spares.objects.size() + count - have);
  SceneObject& holder = engine_.CreateObject("Spares", &scene);
  holder.SetActive(false);
  for (; have < count; ++have) {
    SceneObject& made = engine_.Instantiate(templateName, {}, Quat::identity(), &holder.node());
    PooledObject& pooled = made.AddComponent<PooledObject>(static_cast<size_t>(&spares - pools_.data()));
    pooled.Remember();
    pooled.spare(true);
    made.SetActive(false);
    made.node().SetParent(nullptr, false);
    spares.objects.push_back(&made);
    ++spares.made;
  }
  engine_.Destroy(holder);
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

size_t ObjectPool::madeCount() const {
  size_t n = 0;
  for (const Spares& s : pools_) n += s.made;
  return n;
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
