/*
 * Forwards static input queries to the running engine's input module, and answers false, zero or a
 * default value when there is none.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"

namespace engine {

namespace {
// Looked up afresh on every call rather than cached, so the answer follows whichever engine is
// current. Null covers both a missing engine and an engine without the module, which is why
// callers test it first.
const InputModule* M() { return Engine::HasCurrent() ? Engine::Current().GetModule<InputModule>() : nullptr; }
}  // namespace

bool Input::GetMouseButtonDown(int button) { return M() && M()->GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return M() && M()->GetMouseButtonUp(button); }
bool Input::GetMouseButton(int button) { return M() && M()->GetMouseButton(button); }
Vec3 Input::mousePosition() { return M() ? M()->mousePosition() : Vec3{}; }
bool Input::GetKeyDown(std::string_view name) { return M() && M()->GetKeyDown(name); }
bool Input::GetKey(std::string_view name) { return M() && M()->GetKey(name); }
bool Input::GetKeyUp(std::string_view name) { return M() && M()->GetKeyUp(name); }
float Input::GetAxis(std::string_view name) { return M() ? M()->GetAxis(name) : 0.0f; }
int Input::touchCount() { return M() ? M()->touchCount() : 0; }
Touch Input::GetTouch(int index) { return M() ? M()->GetTouch(index) : Touch{}; }

}  // namespace engine
