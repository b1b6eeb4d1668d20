/*
 * Gives renderers a material from the level's skin, so that elements of one key under a common
 * root wear the same one. Awake finds the material slots to replace and gathers matching
 * descendants under a root; Start then lets each root draw one material and pass it to its group
 * through SetColor. The order matters, because Start relies on the groups and on the LevelSkin
 * instance, both set up in Awake.
 */
#include "game/presentation/LevelSkinElement.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/presentation/LevelSkin.h"

namespace {

// The renderers an element recolours: its targets, or the renderer on its own object.
template <class F>
void ForEachTarget(const engine::SceneObject& self, engine::MeshRenderer* target,
                   engine::SkinnedMeshRenderer* smrTarget, F&& f) {
  // The object's own renderer is a fallback only when neither target is set; with both set, both
  // are visited, the mesh first.
  if (!target && !smrTarget) {
    target = self.GetComponent<engine::MeshRenderer>();
    if (!target) smrTarget = self.GetComponent<engine::SkinnedMeshRenderer>();
  }
  if (target) f(static_cast<engine::Renderer&>(*target));
  if (smrTarget) f(static_cast<engine::Renderer&>(*smrTarget));
}

bool HasSlotNamed(const engine::Renderer& r, const std::string& name) {
  for (const auto& m : r.sharedMaterials()) {
    if (m && m->name() == name) return true;
  }
  return false;
}

std::string SlotNames(const engine::Renderer& r) {
  std::string names;
  for (const auto& m : r.sharedMaterials()) {
    if (!names.empty()) names += ", ";
    names += m ? "'" + m->name() + "'" : std::string("(empty)");
  }
  return names.empty() ? "none" : names;
}

}  // namespace

void LevelSkinElement::Properties(engine::PropertyDeclaration<LevelSkinElement>& s) {
  s.Add("colorKey", &LevelSkinElement::colorKey_)
      .Add("slot", &LevelSkinElement::slot_)
      .Add("target", &LevelSkinElement::target_)
      .Add("smrTarget", &LevelSkinElement::smrTarget_)
      .Add("forceSingle", &LevelSkinElement::forceSingle_)
      .Check([](const LevelSkinElement& e) -> std::string {
        if (e.colorKey_.empty()) return "colorKey: a level skin element needs a key";
        std::string fault;
        // Only the first renderer lacking the slot is reported, since a later one would overwrite
        // its message.
        ForEachTarget(e.sceneObject(), e.target_.get(), e.smrTarget_.get(), [&](const engine::Renderer& r) {
          if (fault.empty() && !e.slot_.empty() && !HasSlotNamed(r, e.slot_)) {
            fault = "slot: '" + r.sceneObject().name() + "' has no material slot '" + e.slot_ +
                    "' (its slots: " + SlotNames(r) + ")";
          }
        });
        return fault;
      });
}

void LevelSkinElement::Awake() {
  if (!target_ && !smrTarget_) {
    target_ = GetComponent<engine::MeshRenderer>();
    if (!target_) smrTarget_ = GetComponent<engine::SkinnedMeshRenderer>();
  }
  // Slots are kept as indices found before any colouring, because the new material may bear
  // another name and a later search by name would miss it.
  if (target_) meshSlots_ = FindSlots(*target_);
  if (smrTarget_) skinnedSlots_ = FindSlots(*smrTarget_);

  if (grouped_) return;  // an ancestor claimed it first
  grouped_ = true;
  std::vector<LevelSkinElement*> tree;
  sceneObject().GetComponentsInChildren(tree);
  children_.clear();
  children_.emplace_back(this);
  for (LevelSkinElement* e : tree) {
    // An element with forceSingle is never claimed from above, yet as its own root it still
    // gathers matching descendants. Elements that already belong to a group stay there.
    if (e == this || e->grouped_ || e->forceSingle_ || e->colorKey_ != colorKey_) continue;
    e->grouped_ = true;
    e->parent_ = engine::Ref<LevelSkinElement>(this);
    children_.emplace_back(e);
  }
}

void LevelSkinElement::Start() {
  if (parent_) return;  // its root colours it
  if (!LevelSkin::instance) {
    engine::Log::Error("LevelSkinElement on '" + sceneObject().name() + "': the level has no LevelSkin");
    return;
  }
  // The draw is random, so it is made once for the whole group; three elements drawing separately
  // from a set of two materials could end up mismatched.
  const std::shared_ptr<engine::Material> m = LevelSkin::instance->GetMaterial(colorKey_);
  for (const auto& e : children_) {
    if (e) e->SetColor(m);
  }
}

void LevelSkinElement::SetColor(const std::shared_ptr<engine::Material>& m) {
  // Without a material the element keeps what it wears.
  if (!m) return;
  material_ = m;
  if (engine::MeshRenderer* r = target_.get()) {
    for (int i : meshSlots_) r->SetSharedMaterial(i, m);
  }
  if (engine::SkinnedMeshRenderer* r = smrTarget_.get()) {
    for (int i : skinnedSlots_) r->SetSharedMaterial(i, m);
  }
}

// With no slot name only slot 0 is replaced. With a name, every slot wearing it counts: materials
// A, B, A and the name A give 0 and 2.
std::vector<int> LevelSkinElement::FindSlots(const engine::Renderer& renderer) const {
  if (slot_.empty()) return {0};
  std::vector<int> found;
  for (int i = 0; i < renderer.materialCount(); ++i) {
    const auto& m = renderer.GetSharedMaterial(i);
    if (m && m->name() == slot_) found.push_back(i);
  }
  return found;
}
