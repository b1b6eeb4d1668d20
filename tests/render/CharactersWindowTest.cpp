// The two characters from their committed models in a real window: the player runs
// and the Titan walks, so frames captured at two times differ where their limbs are
// and nowhere else, and the player stands in its own shadow.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/assets/GltfImporter.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "tests/render/WindowRenderFixture.h"

namespace engine {
namespace {

class CharactersWindow : public WindowRender {
 protected:
  void SetUp() override {
    WindowRender::SetUp();
    if (IsSkipped()) return;
    RegisterAnimationComponents(world_->registry());
    // The player's model carries its ragdoll's bodies and joints.
    RegisterPhysicsComponents(world_->registry());
    PhysicsWorld::AddTo(world_->engine());
    AddModelImporters(world_->library());
    // The committed characters, as the game's content has them.
    const std::filesystem::path content = std::filesystem::path(TITANS_SOURCE_DIR) / "content";
    for (const char* file : {"meshes/player.glb", "meshes/titan.glb", "templates/PlayerCharacter.json",
                             "assets/animation/PlayerController.json", "assets/animation/TitanController.json"}) {
      std::filesystem::create_directories((world_->root() / file).parent_path());
      std::filesystem::copy_file(content / file, world_->root() / file);
    }
  }
  Png Capture(const std::string& name) {
    const std::string path = Temp(name + ".png");
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
    Frame();
    return ReadPng(path);
  }
};

// The player in front, the Titan behind it and to the right; the sun high on the
// left, so the player's shadow falls just to its right.
constexpr Vec3 kPlayerAt{-1.2f, 0, 0}, kTitanAt{9, 0, 32};
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 2.5, -6], "rotation": [5, 0, 0],
   "components": [{"type": "Camera", "main": true, "fieldOfView": 60, "backgroundColor": [0.7, 0.8, 0.9]}]},
  {"name": "Sun", "rotation": [65, 90, 0], "components": [{"type": "Light"}]},
  {"name": "Settings", "components": [{"type": "SceneRenderSettings", "sky": false, "shadows": true}]},
  {"name": "Ground", "scale": [10, 1, 10],
   "components": [{"type": "MeshRenderer", "mesh": "plane", "material": {"color": [0.6, 0.6, 0.6]}}]},
  {"name": "Player", "template": "PlayerCharacter", "position": [-1.2, 0, 0], "rotation": [0, 150, 0]},
  {"name": "Titan", "model": "titan", "position": [9, 0, 32], "rotation": [0, 200, 0],
   "components": [{"type": "Animator", "controller": "animation/TitanController"}]}
]})";

int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

// A screen rectangle in image pixels (y down), around what a world box covers.
struct Rect {
  int x0, y0, x1, y1;
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Rect Covering(const Camera& cam, const Vec3& lo, const Vec3& hi) {
  Rect r{kWidth, kHeight, -1, -1};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 w{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    const Vec3 p = cam.WorldToScreenPoint(w);
    const int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y);
    r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
  }
  return r;
}

TEST_F(CharactersWindow, BothCharactersMoveTheirLimbsAndThePlayerStandsInItsShadow) {
  world_->Scene("Characters", kScene);
  world_->engine().Boot("Characters");
  SceneObject* titan = world_->engine().FindObject("Titan");
  ASSERT_NE(titan, nullptr);
  titan->GetComponent<Animator>()->SetTrigger("Walk");
  Animator* player = nullptr;
  for (Component* c : world_->engine().components()) {
    if (c->sceneObject().name() != "Titan" && dynamic_cast<Animator*>(c)) player = dynamic_cast<Animator*>(c);
  }
  ASSERT_NE(player, nullptr) << "the player's template brings its animator";
  player->SetBool("Running", true);
  for (int i = 0; i < 30; ++i) Frame();  // both are past their blends into the cycles
  const Png first = Capture("first");
  for (int i = 0; i < 15; ++i) Frame();  // a quarter of a second on
  const Png second = Capture("second");
  ASSERT_EQ(first.width, kWidth);
  ASSERT_EQ(second.width, kWidth);

  // Around each character, with room for its shadow, which falls to its right.
  const Camera& cam = *Camera::main();
  const Vec3 p = kPlayerAt, t = kTitanAt;
  const Rect playerBox = Covering(cam, p + Vec3{-1, 0, -1}, p + Vec3{2, 2.2f, 1});
  const Rect titanBox = Covering(cam, t + Vec3{-10, 0, -10}, t + Vec3{20, 22, 10});
  int movedAtPlayer = 0, movedAtTitan = 0, movedElsewhere = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto a = first.At(x, y), b = second.At(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) continue;
      if (playerBox.Contains(x, y)) {
        ++movedAtPlayer;
      } else if (titanBox.Contains(x, y)) {
        ++movedAtTitan;
      } else {
        ++movedElsewhere;
      }
    }
  }
  // Shadows that move over bodies that stay still change a few hundred pixels in
  // each box; moving limbs change two to three times as many (about 880 and 1700).
  EXPECT_GT(movedAtPlayer, 500) << "the player's limbs move as it runs";
  EXPECT_GT(movedAtTitan, 800) << "the Titan's limbs move as it walks";
  EXPECT_EQ(movedElsewhere, 0) << "nothing else on screen moves";

  // At its feet the ground is darker on the side away from the sun than on the sunlit side.
  auto ground = [&](const Png& png, float dx) {
    int sum = 0;
    for (float dz : {-0.1f, 0.0f, 0.1f}) {
      const Vec3 s = cam.WorldToScreenPoint(p + Vec3{dx, 0, dz});
      sum += Brightness(png.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)));
    }
    return sum;
  };
  for (const Png* png : {&first, &second}) {
    EXPECT_LT(ground(*png, 0.6f), ground(*png, -0.6f) * 3 / 4) << "the player's shadow at its feet";
  }
}

}  // namespace
}  // namespace engine
