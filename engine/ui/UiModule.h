#pragma once
// The UI's place in the frame. At input time it takes the pointer from whoever
// owns input, lays the canvases out and delivers clicks; at render time it builds
// the canvas's draw list, then runs the immediate-mode GUI pass (every active
// component's OnGui) and builds its draw list, drawn after the canvas. Headless,
// layout, taps and the GUI pass all run; only the draw lists stay empty.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/ImGuiBackend.h"
#include "engine/ui/Inspector.h"
#include "engine/ui/PointerState.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Button;
class Canvas;
class Engine;
class Graphic;
class Node;
class Screen;

struct UiSettings {
  bool headless = false;
  // Content folder; empty takes the engine's content library's.
  std::string contentRoot;
  // Font of labels that name none; empty takes fonts/DejaVuSans-Bold.ttf under the content folder.
  std::string defaultFont;
  // Size of the GUI's text and widgets; 0 picks one from the screen's short side.
  float guiScale = 0;
  // The screen the GUI covers; null: one of the default size. Outlives the module.
  const Screen* screen = nullptr;
};

class UiModule : public EngineModule {
 public:
  explicit UiModule(UiSettings settings = {});
  ~UiModule() override;
  // Asked for the pointer at every frame's input step.
  void pointerSource(std::function<PointerState()> source) { pointerSource_ = std::move(source); }
  // Hands the pointer for the next input step over directly (when no source is set).
  void SubmitPointer(const PointerState& pointer) { submitted_ = pointer; }
  // Keys and typed text for the GUI.
  void SubmitKey(GuiKey key, bool down);
  void SubmitModifiers(bool ctrl, bool shift, bool alt, bool super);
  void SubmitText(std::string_view utf8);

  void SampleInput() override;
  void Render() override;

  // Receives the canvas's list, then the GUI's, at every windowed render step (the
  // app hands them to the renderer's Draw2D); this module itself knows no GL.
  void drawSink(std::function<void(const DrawList2D&)> sink) { drawSink_ = std::move(sink); }
  // Told of every click just before the button's own onClick (the app plays the tap sound).
  void clickObserver(std::function<void()> observer) { clickObserver_ = std::move(observer); }
  // What the renderer draws after the 3D view: first the canvas, then the GUI.
  const DrawList2D& canvasDrawList() const { return canvasList_; }
  const DrawList2D& guiDrawList() const { return guiList_; }
  const PointerState& pointer() const { return pointer_; }
  // Whether the UI owns this frame's pointer: a press that landed on a raycast
  // target or a GUI window, for every frame it is held down to its release, or a
  // release that lands on one. Whatever reads taps or drags in the world leaves
  // such a pointer alone (a tap on a button is the button's).
  bool pointerTaken() const { return pointerTaken_; }

  // The topmost raycast-target graphic under a screen point, and the button a tap
  // there reaches (null when something else is on top). For the current call only.
  Graphic* RaycastTopmost(Vec2 screenPoint);
  Button* ButtonAt(Vec2 screenPoint);
  // The screen centre of the first active UI element of that name, in pixels.
  std::optional<Vec2> FindElementScreenCenter(const std::string& name);

  ImGuiBackend& gui();
  // The fonts and pictures the canvases draw with, loaded once each.
  FontLibrary& fonts() { return fonts_; }
  SpriteImages& images() { return images_; }
  // The font of labels that name none; empty when there is none.
  const std::string& defaultFont();

  // The developer's inspector, drawn in the GUI pass after every OnGui; absent
  // unless the app adds one. `toggle` is asked at every input step whether to
  // open or close it (a key).
  void inspector(std::unique_ptr<Inspector> inspector, std::function<bool()> toggle);
  Inspector* inspector() const { return inspector_.get(); }

 private:
  const Screen& screen() const;
  struct Hit {
    Graphic* graphic;
    ScreenRect rect;
  };
  void EnsureStarted();
  void ResolveDefaultFont();
  void CollectCanvases();
  void BuildHits();
  Graphic* TopmostHit(Vec2 p) const;
  Button* ButtonInHits(Vec2 p) const;
  void Walk(Node& node, const UiLayout& parent, float alpha, bool blocks, bool draw, float canvasScale);
  void RunGui();

  UiSettings settings_;
  bool started_ = false;
  bool defaultFontResolved_ = false;
  FontLibrary fonts_;
  SpriteImages images_;
  std::unique_ptr<ImGuiBackend> gui_;
  std::unique_ptr<Inspector> inspector_;
  std::function<bool()> inspectorToggle_;
  std::function<PointerState()> pointerSource_;
  std::function<void(const DrawList2D&)> drawSink_;
  std::function<void()> clickObserver_;
  std::optional<PointerState> submitted_;
  PointerState pointer_;
  Ref<Button> pressed_;
  bool pressOnUi_ = false;  // the held press began on the UI
  bool pointerTaken_ = false;

  std::vector<Canvas*> canvases_;  // this call's root canvases, bottom first
  std::vector<Hit> hits_;          // this call's raycast targets, in draw order
  DrawList2D canvasList_;
  DrawList2D guiList_;
};

// The screen centre of the named UI element in the running engine's canvases (for
// scripted "tap @NAME"); empty when there is none.
std::optional<Vec2> FindElementScreenCenter(const std::string& name);

}  // namespace engine
