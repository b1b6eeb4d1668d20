// The words of the first-run menu and of both tutorial pages as committed, laid
// out on a portrait and a landscape phone: no label of several words leaves one
// of them alone on a line, and the tutorial's last page's button says it plays.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "tests/support/GameContentWorld.h"

namespace {

int Words(const std::string& s) {
  std::istringstream in(s);
  int n = 0;
  for (std::string w; in >> w;) ++n;
  return n;
}

class MenuText {
 public:
  MenuText(int width, int height) : world_(50) {
    engine::Engine& e = world_.engine();
    screen_ = &e.AddModule(std::make_unique<engine::Screen>(width, height));
    engine::UiSettings settings;
    // Drawn, to lay the labels out; with nowhere to send the drawing, no window is needed.
    settings.headless = false;
    settings.screen = screen_;
    settings.contentRoot = std::string(TITANS_SOURCE_DIR) + "/content";
    e.AddModule(std::make_unique<engine::UiModule>(settings));
  }
  engine::Engine& engine() { return world_.engine(); }

  // Each shown label of several words with a line of one, as "text: line".
  std::vector<std::string> Widows() {
    engine().Frame(1.0f / 60.0f);
    std::vector<std::string> widows;
    std::vector<engine::Text*> texts;
    engine().FindObjectsOfType(texts);
    EXPECT_FALSE(texts.empty());
    for (engine::Text* text : texts) {
      if (Words(text->text()) < 2) continue;
      EXPECT_GT(text->lineCount(), 0u) << text->text() << " was laid out";
      for (size_t i = 0; i < text->lineCount(); ++i) {
        if (Words(text->line(i)) == 1) widows.push_back(text->text() + ": " + text->line(i));
      }
    }
    return widows;
  }

 private:
  testing_support::GameContentWorld world_;
  engine::Screen* screen_ = nullptr;
};

TEST(MenuText, NoWordSitsAloneOnALineAndTheLastPagesButtonSaysPlay) {
  struct Size {
    int width, height;
  } const sizes[] = {{540, 960}, {960, 540}, {1080, 1920}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    {
      MenuText menu(s.width, s.height);
      menu.engine().Boot("MainMenuScene");
      EXPECT_EQ(menu.Widows(), std::vector<std::string>{}) << "the first-run menu";
    }
    MenuText tutorial(s.width, s.height);
    tutorial.engine().Boot("UITutorialScene");
    EXPECT_EQ(tutorial.Widows(), std::vector<std::string>{}) << "the first page";
    engine::SceneObject* next = tutorial.engine().FindObject("Next");
    ASSERT_NE(next, nullptr);
    engine::Text& label = *next->node().Find("Label")->sceneObject().GetComponent<engine::Text>();
    EXPECT_EQ(label.text(), "NEXT");
    next->GetComponent<engine::Button>()->onClick.Invoke();
    for (int i = 0; i < 30; ++i) tutorial.engine().Frame(1.0f / 60.0f);
    ASSERT_TRUE(tutorial.engine().FindObject("Page2"));
    EXPECT_EQ(tutorial.Widows(), std::vector<std::string>{}) << "the second page";
    EXPECT_EQ(label.text(), "PLAY") << "the last page's button starts the level";
  }
}

}  // namespace
