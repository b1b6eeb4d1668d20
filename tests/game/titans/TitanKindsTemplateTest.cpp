// The two Titan kinds as the committed templates build them: the quick one is the
// heavy one changed, not a copy beside it; each walks at the speed its stride
// covers, so its planted foot keeps still; and they look apart at a glance while
// sharing the one glow the player learns to strike.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/titans/Titan.h"
#include "tests/support/GameContentWorld.h"

namespace {

using engine::Color;
using engine::Vec3;

// The Walk clip's stride at scale 1 and speed 1, in units per second.
constexpr float kWalkClipSpeed = 5.0f;

class TitanKindsTemplateTest : public ::testing::Test {
 protected:
  engine::SceneObject& Make(const char* kind, float x) { return engine_.Instantiate(kind, Vec3(x, 0, 0)); }

  template <class T>
  static int Count(const engine::SceneObject& o) {
    int n = 0;
    for (const auto& c : o.components()) n += dynamic_cast<const T*>(c.get()) != nullptr;
    return n;
  }
  static std::vector<Color> SlotColors(engine::SceneObject& titan) {
    std::vector<Color> colors;
    engine::SkinnedMeshRenderer* body = titan.GetComponent<Titan>()->meshTitan();
    for (int slot = 0; body && slot < body->materialCount(); ++slot) colors.push_back(body->GetSharedMaterial(slot)->color());
    return colors;
  }
  static float Difference(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
  }

  testing_support::GameContentWorld world_{200};
  engine::Engine& engine_ = world_.engine();
};

TEST_F(TitanKindsTemplateTest, TheQuickKindIsTheHeavyOneChangedInPlace) {
  engine::SceneObject& quick = Make("QuickTitan", 0);
  EXPECT_EQ(Count<Titan>(quick), 1);
  EXPECT_EQ(Count<engine::Animator>(quick), 1);
  EXPECT_EQ(Count<engine::NavMeshAgent>(quick), 1);
  engine::SceneObject& body = quick.GetComponent<Titan>()->meshTitan()->sceneObject();
  EXPECT_EQ(Count<engine::SkinnedMeshRenderer>(body), 1);
  engine::SceneObject& heavy = Make("Titan", 40);
  EXPECT_NE(&quick.GetComponent<Titan>()->behaviour(), &heavy.GetComponent<Titan>()->behaviour());
  // Its slots keep the model's names and order, so the skin and the fades still fit.
  const engine::SkinnedMeshRenderer& quickBody = *quick.GetComponent<Titan>()->meshTitan();
  const engine::SkinnedMeshRenderer& heavyBody = *heavy.GetComponent<Titan>()->meshTitan();
  ASSERT_EQ(quickBody.materialCount(), heavyBody.materialCount());
  for (int slot = 0; slot < quickBody.materialCount(); ++slot) {
    EXPECT_EQ(quickBody.GetSharedMaterial(slot)->name(), heavyBody.GetSharedMaterial(slot)->name());
  }
  EXPECT_EQ(quickBody.bones().size(), heavyBody.bones().size());
}

TEST_F(TitanKindsTemplateTest, EachKindWalksAtTheSpeedItsStrideCovers) {
  for (const char* kind : {"Titan", "QuickTitan"}) {
    SCOPED_TRACE(kind);
    engine::SceneObject& titan = Make(kind, 0);
    const engine::AnimatorController& machine = *titan.GetComponent<engine::Animator>()->controller();
    const int walk = machine.layers[0].FindState("Walk");
    ASSERT_GE(walk, 0);
    const float stride = kWalkClipSpeed * titan.node().localScale().z * machine.layers[0].states[walk].speed;
    EXPECT_NEAR(titan.GetComponent<engine::NavMeshAgent>()->speed(), stride, 0.01f);
  }
}

TEST_F(TitanKindsTemplateTest, TheKindsLookApartAndShareTheWeakSpotsGlow) {
  engine::SceneObject& heavy = Make("Titan", 0);
  engine::SceneObject& quick = Make("QuickTitan", 40);
  EXPECT_LT(quick.node().localScale().y, heavy.node().localScale().y);
  const std::vector<Color> a = SlotColors(heavy), b = SlotColors(quick);
  ASSERT_EQ(a.size(), b.size());
  const engine::SkinnedMeshRenderer& body = *heavy.GetComponent<Titan>()->meshTitan();
  for (size_t slot = 0; slot < a.size(); ++slot) {
    const engine::Material& m = *body.GetSharedMaterial(static_cast<int>(slot));
    SCOPED_TRACE(m.name());
    if (m.name() == "WeakSpot") {
      EXPECT_LT(Difference(a[slot], b[slot]), 0.1f);
      EXPECT_GT(quick.GetComponent<Titan>()->meshTitan()->GetSharedMaterial(static_cast<int>(slot))
                    ->GetColor(engine::Material::kEmission).r, 0.5f);
    } else {
      EXPECT_GT(Difference(a[slot], b[slot]), 0.3f) << "a colour of its own, not a shade of the other's";
    }
  }
}

}  // namespace
