#pragma once
// The one question world input asks of the UI: does the UI own this frame's
// pointer (a press on a button or panel, held or released)? Then a tap or drag
// is the UI's and not the world's. Reads the running engine's UI module; with
// none, the UI owns nothing.

namespace engine {

bool UiTookPointer();

}  // namespace engine
