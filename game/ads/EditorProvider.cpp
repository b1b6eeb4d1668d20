/*
 * Fakes an ad with flags shared by two sides: a request raises showingVR or showingIS and then
 * yields frame after frame, while RunGui, called from AdManager::OnGui, draws the page as long as
 * either flag is up. A pressed button clears both flags, and the waiting routine ends when it next
 * resumes. For a video, gotReward then decides which callback AdManager runs.
 */
#include "game/ads/EditorProvider.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"

namespace {

// One magenta pixel, stretched over the whole screen behind the page.
const engine::TextureData& MagentaPixel() {
  // Static because the draw list keeps only its address as the texture id, which must still be
  // valid when the list is rendered after RunGui returns.
  static const engine::TextureData pixel{1, 1, {255, 0, 255, 255}};
  return pixel;
}

}  // namespace

engine::Routine EditorProvider::ShowInterstitial() {
  ShowedIS(false);
  showingIS = true;
  interstitialAmount -= 1;
  while (showingIS) co_await engine::NextFrame{};
}

engine::Routine EditorProvider::ShowVideo() {
  engine::Log::Info("show video");
  showingVR = true;
  ShowedVR(false);
  gotReward = false;
  videosAmount -= 1;
  while (showingVR) co_await engine::NextFrame{};
}

void EditorProvider::Watched() {
  showingVR = showingIS = false;
  ShowedIS(true);
  ShowedVR(true);
  gotReward = true;
}

void EditorProvider::NotWatched() { showingVR = showingIS = false; }

void EditorProvider::RunGui() {
  if (!showingVR && !showingIS) return;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(screen);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  if (ImGui::Begin("EditorAd", nullptr, kFlags)) {
    ImGui::GetWindowDrawList()->AddImage(static_cast<ImTextureID>(const_cast<engine::TextureData*>(&MagentaPixel())),
                                         ImVec2(0, 0), screen);
    // The column sits in the middle, between flexible spaces on every side.
    // Against the font's own size: the window keeps its scale from frame to frame.
    const float scale = kFontSize / ImGui::GetFont()->FontSize;
    // Set before any measuring, since the text widths and the row height depend on it; a font of
    // size 20 gets scale 2.
    ImGui::SetWindowFontScale(scale);
    const char* labels[] = {"Estas viendo un video ad", "Visto", "No visto", "Error"};
    const float rowHeight = ImGui::GetFrameHeightWithSpacing();
    float width = 0;
    for (const char* label : labels) width = std::max(width, ImGui::CalcTextSize(label).x);
    width += ImGui::GetStyle().FramePadding.x * 2;
    const float x = (screen.x - width) * 0.5f;
    // Centres four rows: on a 1000 by 800 screen with width 400 and rowHeight 50 the column starts
    // at (300, 300).
    ImGui::SetCursorPos(ImVec2(x, (screen.y - rowHeight * 4) * 0.5f));
    ImGui::TextUnformatted(labels[0]);
    ImGui::SetCursorPosX(x);
    if (ImGui::Button(labels[1], ImVec2(width, 0))) Watched();
    ImGui::SetCursorPosX(x);
    if (ImGui::Button(labels[2], ImVec2(width, 0))) NotWatched();
    ImGui::SetCursorPosX(x);
    if (ImGui::Button(labels[3], ImVec2(width, 0))) Failed();
  }
  // ImGui wants End after every Begin, even one that returned false, so it stays outside the if.
  ImGui::End();
  ImGui::PopStyleVar(2);
}
