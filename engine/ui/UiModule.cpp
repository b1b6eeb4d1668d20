/*
 * Turns the scene's canvases and the immediate-mode GUI into draw lists, and pointer state into
 * button callbacks. One recursive walk serves both jobs: in its draw mode graphics fill the canvas
 * list, in its other mode raycast targets are recorded with their screen rects. Canvas and hit
 * lists are member buffers refilled by each query, so their raw pointers hold only until the
 * objects change. The GUI backend is created on first use, and the input and render steps both
 * make sure it exists before touching it.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPointer.h"

namespace engine {

namespace {
constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";
// The GUI's text size at scale 1, and the screen short side that scale 1 suits.
constexpr float kGuiFontPixels = 16.0f;
// A 1920x1080 screen gives 1080 / 720 = 1.5; a 640x480 one gives 0.67, which is raised to 1.
constexpr float kGuiReferenceShortSide = 720.0f;
constexpr size_t kReservedVertices = 8192;
constexpr size_t kReservedCommands = 256;
constexpr size_t kReservedCanvases = 8;
constexpr size_t kReservedHits = 256;
}  // namespace

const Screen& UiModule::screen() const {
  static const Screen fallback;  // a constant: nothing writes it
  return settings_.screen ? *settings_.screen : fallback;
}

UiModule::UiModule(UiSettings settings) : settings_(std::move(settings)) {
  // Room for a busy screen from the start, so the first frames do not grow them piecemeal.
  for (DrawList2D* list : {&canvasList_, &guiList_}) {
    list->vertices.reserve(kReservedVertices);
    // A quad takes four vertices and six indices, hence three indices for every two vertices: 8192
    // vertices go with 12288 indices, or 2048 quads.
    list->indices.reserve(kReservedVertices * 3 / 2);
    list->commands.reserve(kReservedCommands);
  }
  canvases_.reserve(kReservedCanvases);
  hits_.reserve(kReservedHits);
}

UiModule::~UiModule() = default;

const std::string& UiModule::defaultFont() {
  ResolveDefaultFont();
  return settings_.defaultFont;
}

// Makes one attempt per module, since the flag is set before the search. A font path given in the
// settings is kept unchecked; the built-in candidate is taken only if the file exists, and
// otherwise the path stays empty.
void UiModule::ResolveDefaultFont() {
  if (defaultFontResolved_) return;
  defaultFontResolved_ = true;
  if (settings_.contentRoot.empty() && Engine::HasCurrent()) {
    if (const auto* library = dynamic_cast<const ContentLibrary*>(Engine::Current().factory())) {
      settings_.contentRoot = library->root().string();
    }
  }
  if (settings_.defaultFont.empty() && !settings_.contentRoot.empty()) {
    const auto candidate = std::filesystem::path(settings_.contentRoot) / kDefaultFont;
    // The error_code overload makes a failed lookup count as a missing file instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) settings_.defaultFont = candidate.string();
  }
}

// The font and scale must be settled before the backend is built, because its constructor takes
// both. The scale is computed only here, so a later change of screen size does not alter it.
void UiModule::EnsureStarted() {
  if (started_) return;
  started_ = true;
  ResolveDefaultFont();
  float scale = settings_.guiScale;
  if (scale <= 0) {
    const float shortSide = static_cast<float>(std::min(screen().width(), screen().height()));
    scale = std::max(1.0f, shortSide / kGuiReferenceShortSide);
  }
  gui_ = std::make_unique<ImGuiBackend>(settings_.defaultFont, kGuiFontPixels, scale);
}

ImGuiBackend& UiModule::gui() {
  EnsureStarted();
  return *gui_;
}

void UiModule::SubmitKey(GuiKey key, bool down) { gui().Key(key, down); }
void UiModule::SubmitModifiers(bool ctrl, bool shift, bool alt, bool super) {
  gui().Modifiers(ctrl, shift, alt, super);
}
void UiModule::SubmitText(std::string_view utf8) { gui().Text(utf8); }

// ---------------------------------------------------------------- layout

void UiModule::CollectCanvases() {
  canvases_.clear();
  if (!Engine::HasCurrent()) return;
  // The live root canvases, ordered by sortingOrder and by creation among equals
  // (insertion sort: a handful of canvases, and no allocation).
  for (Canvas* c : Engine::Current().liveComponents().items<Canvas>()) {
    if (!c->destroyed() && c->isActiveAndEnabled() && c->isRootCanvas()) canvases_.push_back(c);
  }
  const size_t n = canvases_.size();
  const auto below = [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder() != b->sortingOrder() ? a->sortingOrder() < b->sortingOrder()
                                                   : a->creationOrder() < b->creationOrder();
  };
  // Canvases are shifted up while the new one belongs below them: sorting orders 5, 0, 5 become 0,
  // 5, 5, with the older of the two fives first.
  for (size_t i = 1; i < n; ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    while (j > 0 && below(c, canvases_[j - 1])) {
      canvases_[j] = canvases_[j - 1];
      --j;
    }
    canvases_[j] = c;
  }
}

// Depth first in child order: parents draw under their children, later siblings
// over earlier ones; the hit list comes out in the same (bottom-first) order.
void UiModule::Walk(Node& node, const UiLayout& layout, float alpha, bool blocks, bool draw, float canvasScale) {
  SceneObject& obj = node.sceneObject();
  if (const CanvasGroup* group = obj.GetComponent<CanvasGroup>(); group && group->enabled()) {
    // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25, and a parent that does not block
    // raycasts switches off its whole subtree. A group that ignores its parents restarts both
    // values from its own, here 0.5.
    if (group->ignoreParentGroups()) {
      alpha = group->alpha();
      blocks = group->blocksRaycasts();
    } else {
      alpha *= group->alpha();
      blocks = blocks && group->blocksRaycasts();
    }
  }
  for (const auto& c : obj.components()) {
    if (c->destroyed() || !c->enabled()) continue;
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g) continue;
    if (draw) g->Populate(UiDrawContext{canvasList_, layout, alpha, canvasScale});
    if (!draw && blocks && g->raycastTarget()) hits_.push_back({g, layout.screenRect()});
  }
  for (Node* child : node.children()) {
    if (!child->sceneObject().activeSelf() || child->sceneObject().destroyed()) continue;
    // The child's layout derives from the one just computed for its parent, so a pass lays out
    // each visited node once. Alpha and blocking go down by value, which keeps one sibling's group
    // from affecting the next.
    Walk(*child, RectTransform::ChildLayout(layout, *child), alpha, blocks, draw, canvasScale);
  }
}

void UiModule::BuildHits() {
  CollectCanvases();
  hits_.clear();
  for (Canvas* canvas : canvases_) {
    const UiLayout root = canvas->RootLayout();
    Walk(canvas->node(), root, 1.0f, true, false, root.scale.x);
  }
}

Graphic* UiModule::RaycastTopmost(Vec2 p) {
  BuildHits();
  return TopmostHit(p);
}

Graphic* UiModule::TopmostHit(Vec2 p) const {
  // Hits are stored bottom first, so the backward scan meets the topmost graphic first.
  for (size_t i = hits_.size(); i-- > 0;) {
    if (hits_[i].rect.Contains(p)) return hits_[i].graphic;
  }
  return nullptr;
}

Button* UiModule::ButtonAt(Vec2 p) {
  BuildHits();
  return ButtonInHits(p);
}

// Only the topmost graphic is considered: if no button sits on it or its ancestors, the result is
// null even when a button lies beneath.
Button* UiModule::ButtonInHits(Vec2 p) const {
  Graphic* top = TopmostHit(p);
  if (!top) return nullptr;
  // Bubble from the graphic that was hit to the nearest enabled button above it.
  for (Node* n = &top->node(); n; n = n->parent()) {
    for (const auto& c : n->sceneObject().components()) {
      if (c->destroyed() || !c->enabled()) continue;
      if (auto* b = dynamic_cast<Button*>(c.get())) return b;
    }
    // Tested after the node's own components, so a button on the canvas object itself is still
    // found but nothing above it is.
    if (n->sceneObject().GetComponent<Canvas>()) break;
  }
  return nullptr;
}

namespace {
// Searches depth first and returns the first match, skipping inactive subtrees. The starting
// node's own name is not compared.
Node* FindActive(Node& node, const std::string& name) {
  for (Node* child : node.children()) {
    SceneObject& obj = child->sceneObject();
    if (!obj.activeSelf() || obj.destroyed()) continue;
    if (obj.name() == name) return child;
    if (Node* found = FindActive(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

std::optional<Vec2> UiModule::FindElementScreenCenter(const std::string& name) {
  CollectCanvases();
  // The topmost canvas first: a name shown on an overlay is the one a player sees.
  for (size_t i = canvases_.size(); i-- > 0;) {
    if (Node* n = FindActive(canvases_[i]->node(), name)) return RectTransform::Resolve(*n).screenRect().center();
  }
  return std::nullopt;
}

std::optional<Vec2> FindElementScreenCenter(const std::string& name) {
  if (!Engine::HasCurrent()) return std::nullopt;
  if (UiModule* ui = Engine::Current().GetModule<UiModule>()) return ui->FindElementScreenCenter(name);
  return std::nullopt;
}

// ---------------------------------------------------------------- the frame

void UiModule::inspector(std::unique_ptr<Inspector> inspector, std::function<bool()> toggle) {
  inspector_ = std::move(inspector);
  inspectorToggle_ = std::move(toggle);
}

void UiModule::SampleInput() {
  EnsureStarted();
  if (inspector_ && inspectorToggle_ && inspectorToggle_()) inspector_->Toggle();
  if (pointerSource_) {
    pointer_ = pointerSource_();
  } else {
    // With nothing submitted, the last position stays and a press remains held without a new down
    // or up. After a frame with a release, held drops to false.
    pointer_ = submitted_.value_or(PointerState{false, false, pointer_.held && !pointer_.up, pointer_.position, 0});
    submitted_.reset();
  }
  if (!pointer_.held && !pointer_.down && !pointer_.up) pressOnUi_ = false;  // a release the UI never saw
  // Taken before the release below clears the flag, so a press begun on the UI still owns the
  // frame in which it is let go elsewhere.
  pointerTaken_ = pressOnUi_;
  if (!pointer_.down && !pointer_.up) return;
  const Vec2 at = pointer_.position;
  // A tap on a GUI window belongs to the GUI, which is drawn over the canvas.
  const bool onGui = gui_->CoversPoint(at);
  BuildHits();  // nothing runs between the press and the release below, so one layout serves both
  const bool onUi = onGui || TopmostHit(at) != nullptr;
  pointerTaken_ = pointerTaken_ || onUi;
  // Down is handled before up, so a tap whose press and release arrive in the same frame still
  // clicks.
  if (pointer_.down) {
    pressed_ = onGui ? nullptr : ButtonInHits(at);
    pressOnUi_ = onUi;
    if (Button* pressed = pressed_.get(); pressed && pressed->IsInteractable()) pressed->onPress.Invoke();
  }
  if (pointer_.up) {
    Button* pressed = pressed_.get();
    pressed_.reset();
    pressOnUi_ = false;
    if (pressed) pressed->onRelease.Invoke();
    // Release is reported wherever the pointer is let go, but a click also needs the same button
    // under it, no GUI window there and the button interactable.
    if (pressed && !onGui && ButtonInHits(at) == pressed && pressed->IsInteractable()) pressed->onClick.Invoke();
  }
}

bool UiTookPointer() {
  if (!Engine::HasCurrent()) return false;
  const UiModule* ui = Engine::Current().GetModule<UiModule>();
  return ui && ui->pointerTaken();
}

void UiModule::Render() {
  EnsureStarted();
  const bool draw = !settings_.headless;
  // Cleared in headless mode too, where nothing refills them.
  canvasList_.Clear();
  guiList_.Clear();
  if (draw) {
    CollectCanvases();
    for (Canvas* canvas : canvases_) {
      if (canvas->destroyed() || !canvas->sceneObject().activeInHierarchy()) continue;
      const UiLayout root = canvas->RootLayout();
      Walk(canvas->node(), root, 1.0f, true, true, root.scale.x);
    }
    if (drawSink_) drawSink_(canvasList_);
  }
  RunGui();
  if (draw && drawSink_) drawSink_(guiList_);
}

void UiModule::RunGui() {
  gui_->NewFrame(static_cast<float>(screen().width()), static_cast<float>(screen().height()),
                 Engine::HasCurrent() ? Time::unscaledDeltaTime() : 0.0f, pointer_);
  if (Engine::HasCurrent()) {
    const auto& components = Engine::Current().components();
    const size_t n = components.size();  // components made by OnGui join next frame
    try {
      for (size_t i = 0; i < n; ++i) {
        // Fetched afresh by index on each turn, because an OnGui that adds components may
        // reallocate the container.
        Component* c = Engine::Current().components()[i];
        if (c->started() && !c->destroyed() && c->isActiveAndEnabled()) c->OnGui();
      }
      if (inspector_) inspector_->Draw(Engine::Current());
    } catch (...) {
      // Closes the frame opened above before the exception travels on, so the next NewFrame does
      // not start inside an unfinished one.
      gui_->EndFrame(nullptr);
      throw;
    }
  }
  gui_->EndFrame(settings_.headless ? nullptr : &guiList_);
}

}  // namespace engine
