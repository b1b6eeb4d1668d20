// The immediate-mode GUI where Dear ImGui is not built in (the browser build): a
// frame opens and closes, nothing is drawn and no tap is the GUI's. The
// developer's tools that draw with it are desktop tools.
#include "engine/ui/ImGuiBackend.h"

namespace engine {

ImGuiBackend::ImGuiBackend(const std::string&, float, float) {}
ImGuiBackend::~ImGuiBackend() = default;

void ImGuiBackend::Key(GuiKey, bool) {}
void ImGuiBackend::Modifiers(bool, bool, bool, bool) {}
void ImGuiBackend::Text(std::string_view) {}

void ImGuiBackend::NewFrame(float, float screenHeight, float, const PointerState&) {
  screenHeight_ = screenHeight;
  inFrame_ = true;
}

void ImGuiBackend::EndFrame(DrawList2D*) { inFrame_ = false; }

bool ImGuiBackend::CoversPoint(Vec2) const { return false; }

}  // namespace engine
