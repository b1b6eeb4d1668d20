/*
 * Runs one ImGui context and turns its output into the engine's 2D draw list. Key, Modifiers and
 * Text feed input, NewFrame opens a frame, the GUI code runs, and EndFrame closes the frame and
 * passes the result to Convert. ImGui's y axis points down and the engine's up, so points and
 * vertices are flipped by the height given to NewFrame. Triangles are cut to their clip rectangles
 * here, so the output commands are built from only a texture and an index range. The input and
 * frame methods make this context current first.
 */
#include "engine/ui/ImGuiBackend.h"

#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/GuiFontCheck.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

namespace {
// A vertex while it is being clipped, in ImGui's space (y down).
struct ClipVertex {
  // Colour channels are floats from 0 to 255 so that cutting an edge can interpolate them like
  // positions.
  float x, y, u, v, r, g, b, a;
};

ClipVertex FromImGui(const ImDrawVert& v) {
  return {v.pos.x,
          v.pos.y,
          v.uv.x,
          v.uv.y,
          static_cast<float>((v.col >> IM_COL32_R_SHIFT) & 0xFF),
          static_cast<float>((v.col >> IM_COL32_G_SHIFT) & 0xFF),
          static_cast<float>((v.col >> IM_COL32_B_SHIFT) & 0xFF),
          static_cast<float>((v.col >> IM_COL32_A_SHIFT) & 0xFF)};
}

ClipVertex Mix(const ClipVertex& p, const ClipVertex& q, float t) {
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t,
          p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Keeps the part of `in` on the inner side of one edge of the clip rect.
// `axis` 0 is x, 1 is y; `keepAbove` keeps coordinates >= limit.
int ClipEdge(const ClipVertex* in, int n, ClipVertex* out, int axis, float limit, bool keepAbove) {
  auto inside = [&](const ClipVertex& p) {
    const float c = axis == 0 ? p.x : p.y;
    return keepAbove ? c >= limit : c <= limit;
  };
  // Walks the polygon's edges in order, keeping inner corners and adding a point where an edge
  // crosses the limit. A convex polygon gains at most one corner per call, so out needs room for n
  // + 1; with n of 0 the result is 0.
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipVertex& p = in[i];
    const ClipVertex& q = in[(i + 1) % n];
    const bool pin = inside(p), qin = inside(q);
    if (pin) out[m++] = p;
    if (pin != qin) {
      const float pc = axis == 0 ? p.x : p.y, qc = axis == 0 ? q.x : q.y;
      // One end is inside and the other is not, so qc differs from pc and the division is defined.
      // From x 10 to 30 with limit 15, t is 0.25.
      out[m++] = Mix(p, q, (limit - pc) / (qc - pc));
    }
  }
  return m;
}

void LogImGuiFault(void*, const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  Log::Error(std::string("ImGui: ") + buf);
}
}  // namespace

bool ImGuiBackend::AddCheckedFont(const std::string& fontFile, float pixelSize) {
  if (fontFile.empty()) return false;
  // The glyphs the atlas packs: Basic Latin and Latin-1, the GUI's default range.
  constexpr unsigned kFirst = 0x20, kLast = 0xFF;
  std::string why;
  std::vector<unsigned char> bytes = ReadCheckedGuiFont(fontFile, pixelSize, kFirst, kLast, why);
  if (bytes.empty()) {
    Log::Warning("the GUI's font '" + fontFile + "' is not usable (" + why + "); using the built-in font");
    return false;
  }
  // The atlas owns and frees the copy it is given.
  void* data = ImGui::MemAlloc(bytes.size());
  std::memcpy(data, bytes.data(), bytes.size());
  ImFontConfig config;
  config.OversampleH = 1;
  // Static because ImGui keeps the pointer instead of copying the ranges; pairs are inclusive and
  // a zero ends the list.
  static const ImWchar kRanges[] = {kFirst, kLast, 0};
  return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), pixelSize, &config, kRanges) != nullptr;
}

ImGuiBackend::ImGuiBackend(const std::string& fontFile, float fontPixelSize, float sizeScale) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window placement is not worth a file in the working folder
  io.LogFilename = nullptr;
  io.BackendPlatformName = "titans";
  io.BackendRendererName = "titans-drawlist2d";
  // Promises ImGui that VtxOffset is honoured, which Convert does, so a draw list may outgrow
  // 16-bit indices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  // Key() writes KeysDown at the GuiKey value, and this maps ImGui's key k to slot k, so GuiKey
  // must number its keys as ImGuiKey does.
  for (int k = 0; k < static_cast<int>(GuiKey::Count); ++k) io.KeyMap[k] = k;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().ScaleAllSizes(sizeScale);

  // FreeType rasterises the atlas as it does the UI's text: it checks what it
  // reads, where the GUI's own packer trusts every byte.
  io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  if (!AddCheckedFont(fontFile, fontPixelSize * sizeScale)) io.Fonts->AddFontDefault();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  fontTexture_.width = w;
  fontTexture_.height = h;
  // Copied before ClearTexData frees ImGui's pixels. The texture id is the address of
  // fontTexture_, which Convert casts back, so that member must stay in place while draw data
  // refers to it.
  fontTexture_.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  io.Fonts->SetTexID(static_cast<ImTextureID>(&fontTexture_));
  io.Fonts->ClearTexData();
  if (previous) ImGui::SetCurrentContext(previous);
}

ImGuiBackend::~ImGuiBackend() {
  if (inFrame_) {
    ImGui::SetCurrentContext(context_);
    ImGui::EndFrame();
  }
  ImGui::DestroyContext(context_);
}

void ImGuiBackend::Key(GuiKey key, bool down) {
  if (key == GuiKey::Count) return;
  ImGui::SetCurrentContext(context_);
  ImGui::GetIO().KeysDown[static_cast<int>(key)] = down;
}

void ImGuiBackend::Modifiers(bool ctrl, bool shift, bool alt, bool super) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = ctrl;
  io.KeyShift = shift;
  io.KeyAlt = alt;
  io.KeySuper = super;
}

void ImGuiBackend::Text(std::string_view utf8) {
  ImGui::SetCurrentContext(context_);
  // ImGui reads up to a terminating zero, which a string_view need not have.
  const std::string s(utf8);
  ImGui::GetIO().AddInputCharactersUTF8(s.c_str());
}

void ImGuiBackend::NewFrame(float screenWidth, float screenHeight, float deltaTime, const PointerState& pointer) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  screenHeight_ = std::max(screenHeight, 0.0f);
  io.DisplaySize = ImVec2(std::max(screenWidth, 0.0f), screenHeight_);
  // ImGui needs a positive step, so zero or negative time counts as 1/60 second.
  io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
  io.MousePos = ImVec2(pointer.position.x, screenHeight_ - pointer.position.y);
  // ImGui reads a held button once per frame: a tap that went down and up within
  // one frame is shown as held for this frame and released on the next.
  bool held = pointer.held || pointer.down;
  if (pointer.down && pointer.up) {
    held = true;
    releaseNext_ = true;
  } else if (releaseNext_) {
    // Released even if a new press starts on this frame; that press shows from the next frame if
    // it is still held.
    held = false;
    releaseNext_ = false;
  }
  io.MouseDown[0] = held;
  io.MouseWheel = pointer.wheel;
  ImGui::NewFrame();
  inFrame_ = true;
}

void ImGuiBackend::EndFrame(DrawList2D* out) {
  if (!inFrame_) return;
  ImGui::SetCurrentContext(context_);
  // A window left open by faulty GUI code is closed and logged rather than
  // bringing the game down.
  ImGui::ErrorCheckEndFrameRecover(LogImGuiFault, nullptr);
  inFrame_ = false;
  if (!out) {
    ImGui::EndFrame();
    return;
  }
  ImGui::Render();
  Convert(*out);
}

bool ImGuiBackend::CoversPoint(Vec2 screenPoint) const {
  ImGuiContext& g = *context_;
  const ImVec2 p(screenPoint.x, screenHeight_ - screenPoint.y);
  for (ImGuiWindow* w : g.Windows) {
    if (!w->Active || w->Hidden || (w->Flags & ImGuiWindowFlags_NoMouseInputs)) continue;
    // ImGui opens a fallback window every frame; it counts only once something was written to it.
    if (w->IsFallbackWindow && !w->WriteAccessed) continue;
    if (w->Rect().Contains(p)) return true;
  }
  return false;
}

void ImGuiBackend::Convert(DrawList2D& out) {
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data || !data->Valid) return;
  const float h = screenHeight_;
  auto toVertex = [h](const ClipVertex& c) {
    // Adding 0.5 rounds the channels to nearest: 127.6 becomes 128, and 255 stays 255.
    return Vertex2D{c.x,
                    h - c.y,
                    c.u,
                    c.v,
                    static_cast<std::uint8_t>(c.r + 0.5f),
                    static_cast<std::uint8_t>(c.g + 0.5f),
                    static_cast<std::uint8_t>(c.b + 0.5f),
                    static_cast<std::uint8_t>(c.a + 0.5f)};
  };
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    // List indices start at 0, so they are shifted by the vertices already in out: index 5 after
    // 100 vertices becomes 105.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    // Triangles that need no cutting share these vertices; cut ones append their own later, which
    // leaves base valid.
    for (const ImDrawVert& v : list->VtxBuffer) out.vertices.push_back(toVertex(FromImGui(v)));
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const auto* texture = static_cast<const TextureData*>(cmd.TextureId);
      const ImVec4 clip = cmd.ClipRect;
      if (clip.z <= clip.x || clip.w <= clip.y) continue;
      const auto first = static_cast<std::uint32_t>(out.indices.size());
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        std::uint32_t idx[3];
        ClipVertex tri[3];
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (int k = 0; k < 3; ++k) {
          idx[k] = cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i) + k];
          tri[k] = FromImGui(list->VtxBuffer[static_cast<int>(idx[k])]);
          minX = std::min(minX, tri[k].x);
          maxX = std::max(maxX, tri[k].x);
          minY = std::min(minY, tri[k].y);
          maxY = std::max(maxY, tri[k].y);
        }
        // The box test drops triangles wholly to one side; those wholly inside go through
        // unchanged, so only the rest pay for clipping.
        if (maxX <= clip.x || minX >= clip.z || maxY <= clip.y || minY >= clip.w) continue;
        if (minX >= clip.x && maxX <= clip.z && minY >= clip.y && maxY <= clip.w) {
          for (int k = 0; k < 3; ++k) out.indices.push_back(base + idx[k]);
          continue;
        }
        // Partly outside: clip against the four edges and fan the polygon left.
        ClipVertex a[9], b[9];
        // The passes alternate between a and b and end in b. Four edges add at most one corner
        // each, so a triangle reaches 7 at most.
        int n = ClipEdge(tri, 3, a, 0, clip.x, true);
        n = ClipEdge(a, n, b, 0, clip.z, false);
        n = ClipEdge(b, n, a, 1, clip.y, true);
        n = ClipEdge(a, n, b, 1, clip.w, false);
        // The boxes can overlap while the triangle itself misses the rectangle, which leaves no
        // polygon.
        if (n < 3) continue;
        const auto start = static_cast<std::uint32_t>(out.vertices.size());
        for (int k = 0; k < n; ++k) out.vertices.push_back(toVertex(b[k]));
        // A clipped triangle is convex, so a fan covers it: 5 corners give 0-1-2, 0-2-3 and 0-3-4.
        for (int k = 1; k + 1 < n; ++k) {
          out.indices.push_back(start);
          out.indices.push_back(start + static_cast<std::uint32_t>(k));
          out.indices.push_back(start + static_cast<std::uint32_t>(k) + 1);
        }
      }
      const auto count = static_cast<std::uint32_t>(out.indices.size()) - first;
      if (count > 0) ExtendCommand(out, texture, first, count);
    }
  }
}

}  // namespace engine
