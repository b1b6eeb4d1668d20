#pragma once
// Our own Dear ImGui backend: feeds ImGui the screen size, the frame time, the
// pointer and keys, and turns its draw data into a DrawList2D over ImGui's font
// atlas. ImGui's scissor rects are applied on the CPU (triangles are clipped), as
// the 2D draw list has none.

#include <string>
#include <string_view>

#include "engine/render/DrawList2D.h"
#include "engine/ui/PointerState.h"

struct ImGuiContext;

namespace engine {

// The keys ImGui's text fields and navigation read, in ImGui's own order.
enum class GuiKey {
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  PageUp,
  PageDown,
  Home,
  End,
  Insert,
  Delete,
  Backspace,
  Space,
  Enter,
  Escape,
  KeypadEnter,
  A,
  C,
  V,
  X,
  Y,
  Z,
  Count
};

class ImGuiBackend {
 public:
  // `fontFile` empty or unreadable falls back to ImGui's built-in font.
  ImGuiBackend(const std::string& fontFile, float fontPixelSize, float sizeScale);
  ~ImGuiBackend();
  ImGuiBackend(const ImGuiBackend&) = delete;
  ImGuiBackend& operator=(const ImGuiBackend&) = delete;

  void Key(GuiKey key, bool down);
  void Modifiers(bool ctrl, bool shift, bool alt, bool super);
  void Text(std::string_view utf8);

  // Opens ImGui's frame; OnGui code runs between this and EndFrame.
  void NewFrame(float screenWidth, float screenHeight, float deltaTime, const PointerState& pointer);
  // Closes the frame; converts what ImGui drew into `out` when it is not null.
  void EndFrame(DrawList2D* out);
  bool inFrame() const { return inFrame_; }
  // Whether a GUI window was under `screenPoint` in the last frame (taps there are
  // the GUI's, not the canvas's).
  bool CoversPoint(Vec2 screenPoint) const;

  const TextureData& fontTexture() const { return fontTexture_; }

 private:
  // Adds `fontFile` to the current context's atlas once FreeType has read it
  // whole; false (with a warning when a file was named) leaves the atlas empty.
  static bool AddCheckedFont(const std::string& fontFile, float pixelSize);

  void Convert(DrawList2D& out);

  ImGuiContext* context_ = nullptr;
  TextureData fontTexture_;
  float screenHeight_ = 0;
  bool releaseNext_ = false;  // a tap that went down and up in one frame releases on the next
  bool inFrame_ = false;
};

}  // namespace engine
