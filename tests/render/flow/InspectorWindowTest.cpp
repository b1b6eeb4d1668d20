// The inspector in a real window: F1 opens it over the menu, a tap in its tree
// selects the title, and dragging the green of the title's colour recolours
// the title on the next frame, through the Text's own property.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/render/VirtualDisplay.h"
#include "tests/render/flow/CapturedFrame.h"
#include "tests/scenario/RunTitans.h"

namespace {

using captured::Frame;
using captured::Near;
using captured::Rgb;

TEST(InspectorWindow, OpensWithF1AndRecoloursTheTitleThroughItsProperty) {
  if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
  scenario::TitansRun run;
  const auto shot = [&](const char* name) { return (run.dir() / name).string(); };
  // Points are pixels of a 540x960 window, y up from the bottom; the inspector's
  // rows sit where its font and the window size put them.
  std::ofstream(run.dir() / "inspect.txt") << "2.0 screenshot " << shot("closed.png") << "\n"
                                           << "2.2 key f1\n"
                                           << "2.4 tap 48 854\n"         // open MainMenu in the tree
                                           << "2.6 tap 100 814\n"        // select Title
                                           << "2.8 tap 150 499\n"        // fold its RectTransform away
                                           << "3.0 screenshot " << shot("open.png") << "\n"
                                           << "3.1 drag 95 343 5 343 0.3\n"  // the colour's G field, leftwards
                                           << "3.6 screenshot " << shot("edited.png") << "\n"
                                           << "3.7 quit\n";
  const scenario::RunResult r =
      run.Run("--size 540x960 --script '" + (run.dir() / "inspect.txt").string() + "' --seconds 10 --fixed-dt 0.0166667");
  ASSERT_EQ(r.status, 0) << r.output;

  const Frame closed(shot("closed.png")), open(shot("open.png")), edited(shot("edited.png"));
  for (const Frame* f : {&closed, &open, &edited}) ASSERT_TRUE(f->loaded()) << r.output;
  constexpr Rgb kTitleBar{0x29, 0x4a, 0x7a};  // the GUI's active window title
  constexpr Rgb kAccent{0xf5, 0xa6, 0x23};
  EXPECT_FALSE(Near(closed.At(0.3f, 0.01f), kTitleBar, 20)) << "no inspector before F1";
  EXPECT_TRUE(Near(open.At(0.3f, 0.01f), kTitleBar, 20)) << "the inspector's window";
  // The title's last letter, right of the inspector: the accent colour, then far less green.
  const Rgb before = open.At(0.775f, 0.21f), after = edited.At(0.775f, 0.21f);
  EXPECT_TRUE(Near(before, kAccent)) << before.r << "," << before.g << "," << before.b;
  EXPECT_NEAR(after.r, before.r, 20);
  EXPECT_LT(after.g, before.g - 50) << after.r << "," << after.g << "," << after.b;
}

}  // namespace
