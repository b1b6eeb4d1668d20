// The input module in a running engine: scripted taps and drags arrive on the right
// frames at the right real time, real events too, axes follow keys, and a recorded
// session replays to the same input frame by frame.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct InputWorld {
  Engine engine;
  InputModule& input = engine.AddModule(std::make_unique<InputModule>());
  void Script(const char* text) { input.script(std::make_unique<InputScript>(InputScript::Parse(text, "test.txt"))); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }
  double now() { return engine.clock().realTime; }
};

InputEvent Pointer(InputEventKind kind, float x, float y) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

InputEvent Key(InputEventKind kind, const char* name) {
  InputEvent e;
  e.kind = kind;
  e.key = KeyNames::Find(name);
  return e;
}

TEST(ScriptedInput, TapIsDownOnOneFrameAndUpOnTheNextAtItsRealTime) {
  InputWorld w;
  w.Script("0.5 tap 100 200");
  int downFrame = -1, upFrame = -1;
  for (int f = 1; f <= 40; ++f) {
    w.Step();
    if (Input::GetMouseButtonDown(0)) {
      EXPECT_EQ(downFrame, -1);
      downFrame = f;
      EXPECT_GE(w.now(), 0.5 - 1e-6);
      EXPECT_LT(w.now() - kFrame, 0.5);
      EXPECT_EQ(Input::mousePosition(), (Vec3{100, 200, 0}));
      EXPECT_TRUE(Input::GetMouseButton(0));
      EXPECT_FALSE(Input::GetMouseButtonUp(0));
    }
    if (Input::GetMouseButtonUp(0)) {
      upFrame = f;
      EXPECT_FALSE(Input::GetMouseButton(0));
    }
  }
  EXPECT_EQ(downFrame, 30);
  EXPECT_EQ(upFrame, 31);
  EXPECT_TRUE(w.input.script()->finished());
}

TEST(ScriptedInput, DragMovesLinearlyOverItsSecondsAsOneFinger) {
  const Screen screen(1000, 2000);
  InputWorld w;
  w.Script("1 drag 100 100 400 700 0.5");
  w.Step(59);
  EXPECT_EQ(Input::touchCount(), 0);
  w.Step();  // t = 1: pressed at the start point
  ASSERT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Vec2 last{100, 100};
  for (int f = 1; f <= 30; ++f) {
    w.Step();
    const float progress = std::min(1.0f, static_cast<float>((w.now() - 1.0) / 0.5));
    const Vec3 p = Input::mousePosition();
    EXPECT_NEAR(p.x, 100 + 300 * progress, 0.01f) << "frame " << f;
    EXPECT_NEAR(p.y, 100 + 600 * progress, 0.01f) << "frame " << f;
    ASSERT_EQ(Input::touchCount(), 1);
    const Touch t = Input::GetTouch(0);
    EXPECT_NEAR(t.deltaPosition.x, p.x - last.x, 0.01f);
    EXPECT_NEAR(t.deltaPosition.y, p.y - last.y, 0.01f);
    // Half the pixel area: every movement scales by 1/sqrt(2), in both axes alike.
    const Vec2 scaled = t.ScaledDelta(500, 2000, screen);
    EXPECT_NEAR(scaled.x, t.deltaPosition.x / std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(scaled.y, t.deltaPosition.y / std::sqrt(2.0f), 0.01f);
    last = {p.x, p.y};
    if (f < 30) {
      EXPECT_TRUE(Input::GetMouseButton(0));
      EXPECT_EQ(t.phase, TouchPhase::Moved);
    } else {
      EXPECT_TRUE(Input::GetMouseButtonUp(0));
      EXPECT_EQ(t.phase, TouchPhase::Ended);
    }
  }
  w.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), (Vec3{400, 700, 0}));
}

TEST(ScriptedInput, TargetsResolveByNameAndCommandsReachTheApp) {
  InputWorld w;
  LogCapture log;
  w.input.AddTargetResolver([](const std::string& n) -> std::optional<Vec2> {
    if (n == "Play") return Vec2{50, 60};
    return std::nullopt;
  });
  std::vector<std::string> commands;
  w.input.commandHandler([&](const ScriptCommand& c) {
    commands.push_back(c.where + " " + std::to_string(static_cast<int>(c.kind)) + " " + c.argument);
  });
  w.Script("0 tap @Play\n0.1 tap @Missing\n0.2 probe\n0.2 screenshot a.png\n0.3 quit");
  w.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{50, 60, 0}));
  w.Step(20);
  EXPECT_TRUE(log.Contains("test.txt:2: no UI element or scene object named 'Missing' on screen to tap"));
  // A miss fails the run at its end, so the script keeps its place in the record.
  EXPECT_EQ(w.input.script()->failures(),
            (std::vector<std::string>{"test.txt:2: no UI element or scene object named 'Missing' on screen to tap"}));
  EXPECT_EQ(commands, (std::vector<std::string>{"test.txt:3 8 ", "test.txt:4 9 a.png", "test.txt:5 10 "}));
}

TEST(ScriptedInput, AWaitHoldsTheScriptAndWhatFollowsComesAsMuchLater) {
  InputWorld w;
  bool open = false;
  std::vector<double> probes;
  w.input.commandHandler([&](const ScriptCommand& c) {
    if (c.kind == ScriptActionKind::Probe) probes.push_back(w.now());
  });
  w.input.conditionCheck([&](const ScriptAction& a) { return a.text == "Game.state" && open; });
  w.Script("0 probe\n0.5 wait Game.state = Revive\n1 probe\n1 drag 0 0 100 0 1");
  w.Step(60);  // one second: the wait, due at 0.5, does not hold
  EXPECT_EQ(probes.size(), 1u);
  EXPECT_NE(w.input.script()->pendingWait().find("test.txt:2: waited for Game.state = Revive"), std::string::npos);
  open = true;
  const double held = w.now() + kFrame;
  w.Step();
  EXPECT_EQ(w.input.script()->pendingWait(), "");
  // Half a second after the wait was due comes half a second after it held.
  w.Step(29);
  EXPECT_EQ(probes.size(), 1u);
  w.Step(2);
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_NEAR(probes[1], held - 0.5 + 1.0, 1.5 * kFrame);
  // A drag after the wait runs its own second from there.
  w.Step(30);
  EXPECT_NEAR(Input::mousePosition().x, 50.0f, 5.0f);
}

TEST(RealInput, PressAndReleaseInOneFrameStillGiveTwoFramesAndScriptReplacesThem) {
  InputWorld w;
  w.input.Push(Pointer(InputEventKind::PointerDown, 5, 5));
  w.input.Push(Pointer(InputEventKind::PointerUp, 6, 6));
  w.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{5, 5, 0}));
  w.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{6, 6, 0}));

  // On a frame the script acts on, the real click is dropped.
  w.Script("0 key p");
  w.input.Push(Pointer(InputEventKind::PointerDown, 7, 7));
  w.Step();
  EXPECT_TRUE(Input::GetKeyDown("p"));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  w.Step();
  EXPECT_TRUE(Input::GetKeyUp("p"));
  EXPECT_FALSE(Input::GetKey("p"));
}

TEST(RealInput, OnlyTheRunningEnginesModuleIsRead) {
  InputWorld w;
  InputModule stray;  // made after the engine's, and never added to it
  stray.Push(Key(InputEventKind::KeyDown, "q"));
  stray.Sample(0);
  w.input.Push(Key(InputEventKind::KeyDown, "p"));
  w.Step();
  EXPECT_TRUE(Input::GetKeyDown("p"));
  EXPECT_FALSE(Input::GetKeyDown("q"));
}

TEST(RealInput, AxesFollowArrowsAndWasd) {
  struct Case {
    std::vector<const char*> held;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{}, 0, 0},     {{"right"}, 1, 0},     {{"a"}, -1, 0},     {{"left", "d"}, 0, 0},  {{"up"}, 0, 1},
      {{"s"}, 0, -1}, {{"w", "down"}, 0, 0}, {{"d", "w"}, 1, 1}, {{"left", "a"}, -1, 0},
  };
  for (const auto& c : cases) {
    InputWorld w;
    for (const char* k : c.held) w.input.Push(Key(InputEventKind::KeyDown, k));
    w.Step(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << c.held.size();
    EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << c.held.size();
    EXPECT_EQ(Input::GetAxis("Jump"), 0);
  }
}

// One frame of input as game code sees it.
struct Snapshot {
  bool down, up, held;
  Vec3 at;
  int touches;
  bool p, pHeld, w;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
  return {Input::GetMouseButtonDown(0),
          Input::GetMouseButtonUp(0),
          Input::GetMouseButton(0),
          Input::GetMouseButton(0) || Input::GetMouseButtonUp(0) ? Input::mousePosition() : Vec3{},
          Input::touchCount(),
          Input::GetKeyDown("p"),
          Input::GetKey("p"),
          Input::GetKey("w")};
}

TEST(InputRecorder, RecordedSessionReplaysToTheSameInputEveryFrame) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("titans-rec-" + std::to_string(::getpid()) + ".txt")).string();
  // frame -> real events: a quick click, a press that drags and lets go, a short and a long key.
  std::vector<std::vector<InputEvent>> session(120);
  session[10] = {Pointer(InputEventKind::PointerDown, 300, 400)};
  session[14] = {Pointer(InputEventKind::PointerUp, 300, 400)};
  session[30] = {Pointer(InputEventKind::PointerDown, 10, 10)};
  session[33] = {Pointer(InputEventKind::PointerMove, 20, 15)};
  session[34] = {Pointer(InputEventKind::PointerMove, 35, 30), Pointer(InputEventKind::PointerMove, 40, 33)};
  session[40] = {Pointer(InputEventKind::PointerMove, 41, 33.5f), Pointer(InputEventKind::PointerUp, 41, 33.5f)};
  session[50] = {Key(InputEventKind::KeyDown, "p")};
  session[51] = {Key(InputEventKind::KeyUp, "p")};
  session[60] = {Key(InputEventKind::KeyDown, "w")};
  session[90] = {Key(InputEventKind::KeyUp, "w"), Pointer(InputEventKind::PointerDown, 1, 2)};
  session[100] = {Pointer(InputEventKind::PointerUp, 1, 2)};  // long hold without moving: not a tap

  std::vector<Snapshot> played;
  {
    InputWorld w;
    w.input.recorder(std::make_unique<InputRecorder>(path));
    for (auto& frame : session) {
      for (auto& e : frame) w.input.Push(e);
      w.Step();
      played.push_back(Take());
    }
    w.input.recorder()->Finish();
  }
  const InputScript script = InputScript::Load(path);
  std::vector<ScriptActionKind> kinds;
  for (const auto& a : script.actions()) kinds.push_back(a.kind);
  using K = ScriptActionKind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Tap, K::Press, K::Drag, K::Drag, K::Drag, K::Release, K::Key, K::KeyDown,
                                   K::Press, K::KeyUp, K::Release}));

  std::vector<Snapshot> replayed;
  {
    InputWorld w;
    w.input.script(std::make_unique<InputScript>(script));
    for (size_t f = 0; f < session.size(); ++f) {
      w.Step();
      replayed.push_back(Take());
    }
  }
  ASSERT_EQ(replayed.size(), played.size());
  for (size_t f = 0; f < played.size(); ++f) {
    // A recorded click replays as a one-frame tap: the same press, released sooner.
    if (f >= 10 && f <= 14) continue;
    EXPECT_EQ(replayed[f], played[f]) << "frame " << f;
  }
  EXPECT_TRUE(replayed[10].down);
  EXPECT_TRUE(replayed[11].up);
  EXPECT_EQ(replayed[11].at, (Vec3{300, 400, 0}));
  std::filesystem::remove(path);
}

TEST(InputRecorder, AFingerHeldAndDraggedForMinutesIsOnePressItsDragsAndARelease) {
  // Each frame of a long drag writes its line and lets it go, while the press that
  // began it was written long before: the recorder must not look back at it.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("titans-drag-" + std::to_string(::getpid()) + ".txt")).string();
  constexpr int kFrames = 20000;
  {
    InputWorld w;
    w.input.recorder(std::make_unique<InputRecorder>(path));
    w.input.Push(Pointer(InputEventKind::PointerDown, 0, 0));
    w.Step();
    for (int f = 1; f <= kFrames; ++f) {
      w.input.Push(Pointer(InputEventKind::PointerMove, static_cast<float>(f % 500), 10));
      w.Step();
    }
    w.input.Push(Pointer(InputEventKind::PointerUp, 0, 10));
    w.Step();
    w.input.recorder()->Finish();
    ASSERT_TRUE(w.input.recorder()->ok());
  }
  const InputScript script = InputScript::Load(path);
  ASSERT_EQ(script.actions().size(), static_cast<size_t>(kFrames) + 2);
  EXPECT_EQ(script.actions().front().kind, ScriptActionKind::Press);
  EXPECT_EQ(script.actions()[1].kind, ScriptActionKind::Drag);
  EXPECT_EQ(script.actions().back().kind, ScriptActionKind::Release);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
