// The immediate-mode GUI pass: every active component's OnGui runs inside it,
// headless too; windowed, its triangles come out after the canvas's.

#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using ui_test::UiTestWorld;

class DebugPanel : public engine::Component {
 public:
  int calls = 0;
  int presses = 0;
  bool leaveOpen = false;
  void OnGui() override {
    ++calls;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("Debug");
    if (ImGui::Button("Show interstitial", ImVec2(380, 200))) ++presses;
    if (!leaveOpen) ImGui::End();
  }
};

TEST(Gui, OnGuiRunsEveryFrameHeadlessWithoutDrawing) {
  UiTestWorld ui(1080, 1920, /*headless=*/true);
  auto& obj = ui.world.engine().CreateObject("Tools");
  auto& panel = obj.AddComponent<DebugPanel>();
  auto& hidden = ui.world.engine().CreateObject("Hidden").AddComponent<DebugPanel>();
  hidden.sceneObject().SetActive(false);
  ui.world.Step(3);
  EXPECT_EQ(panel.calls, 3);
  EXPECT_EQ(hidden.calls, 0);
  EXPECT_TRUE(ui.ui->guiDrawList().vertices.empty());
  EXPECT_TRUE(ui.ui->canvasDrawList().vertices.empty());

  // GUI buttons take taps headless too (ImGui's window sits at the top-left; y is up).
  ui.Tap({200, 1920 - 150});
  ui.world.Step(2);
  EXPECT_EQ(panel.presses, 1);
}

TEST(Gui, DrawsAfterTheCanvasAndTakesTapsOverIt) {
  UiTestWorld ui(1080, 1920);
  auto& canvas = ui.MakeCanvas();
  auto& under = ui.MakeElement("Under", canvas.node(), {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 300}});
  under.AddComponent<engine::Image>();
  int clicks = 0;
  under.AddComponent<engine::Button>().onClick.Subscribe([&clicks] { ++clicks; });
  auto& panel = ui.world.engine().CreateObject("Tools").AddComponent<DebugPanel>();
  std::vector<const engine::DrawList2D*> delivered;
  ui.ui->drawSink([&delivered](const engine::DrawList2D& list) { delivered.push_back(&list); });
  ui.world.Step(2);
  ASSERT_EQ(delivered.size(), 4u);  // the canvas, then the GUI, each frame
  EXPECT_EQ(delivered[0], &ui.ui->canvasDrawList());
  EXPECT_EQ(delivered[1], &ui.ui->guiDrawList());
  EXPECT_FALSE(ui.ui->canvasDrawList().vertices.empty());

  const auto& gui = ui.ui->guiDrawList();
  ASSERT_FALSE(gui.commands.empty());
  EXPECT_EQ(gui.commands[0].texture, &ui.ui->gui().fontTexture());
  for (const auto& cmd : gui.commands) ASSERT_LE(cmd.firstIndex + cmd.indexCount, gui.indices.size());
  for (auto i : gui.indices) ASSERT_LT(i, gui.vertices.size());
  // Clipped to the screen and flipped to y-up: the window hugs the top edge.
  float top = 0;
  for (const auto& v : gui.vertices) top = std::max(top, v.y);
  EXPECT_NEAR(top, 1920, 1.0f);

  ui.Tap({100, 1920 - 100});  // on the window, over the canvas button
  ui.world.Step(2);
  EXPECT_EQ(panel.presses, 1);
  EXPECT_EQ(clicks, 0);
}

TEST(Gui, UnclosedWindowIsLoggedAndRecovered) {
  UiTestWorld ui(1080, 1920);
  auto& panel = ui.world.engine().CreateObject("Tools").AddComponent<DebugPanel>();
  panel.leaveOpen = true;
  engine::LogCapture log;
  ui.world.Step(2);
  EXPECT_EQ(panel.calls, 2);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("missing End()"), std::string::npos) << log.lines()[0].text;
}

}  // namespace
