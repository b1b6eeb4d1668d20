/*
 * Draws an ImGui window that shows the loaded scenes as a tree and edits the selected object in
 * place. The tree is drawn before the details, so a click in it changes what the lower part shows
 * in the same frame. Component values pass through the property table found in the registry, while
 * position, rotation and scale go straight to the node. Values are read from the object again each
 * frame and written back only when a widget reports a change.
 */
#include "engine/ui/Inspector.h"

#include <imgui.h>

#include <cstring>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

// One property's widget. True when the value was changed through the table.
bool DrawProperty(const PropertyTable& table, const Property& p, void* object, std::string& error) {
  ImGui::PushID(p.name.c_str());
  // A property that is read-only or has no read is still drawn, but greyed and without input; the
  // same flag must guard BeginDisabled and EndDisabled so that they pair up.
  const bool locked = p.readOnly || !p.read;
  if (locked) ImGui::BeginDisabled();
  bool changed = false;
  const char* label = p.name.c_str();

  // The first matching case wins, so bool, int, Color and rotation must stay ahead of the general
  // float case, which tests only the component count. An enum is matched by its written name; a
  // value that is not written as a string is shown as its JSON text.
  if (!p.enumNames.empty() && p.write) {
    const Json current = p.write(object);
    const std::string name = current.is_string() ? current.get<std::string>() : current.dump();
    if (ImGui::BeginCombo(label, name.c_str())) {
      for (const auto& option : p.enumNames) {
        if (ImGui::Selectable(option.c_str(), option == name)) changed = table.Assign(p, object, option, error);
      }
      ImGui::EndCombo();
    }
  } else if (p.typeName == "bool" && p.getFloats) {
    float value;
    p.getFloats(object, &value);
    bool on = value >= 0.5f;
    if (ImGui::Checkbox(label, &on)) changed = table.Assign(p, object, on, error);
  } else if (p.typeName == "int" && p.getFloats) {
    float value;
    p.getFloats(object, &value);
    int whole = static_cast<int>(value);
    if (ImGui::DragInt(label, &whole)) changed = table.Assign(p, object, whole, error);
  } else if (p.typeName == "Color" && p.getFloats) {
    float rgba[4];
    p.getFloats(object, rgba);
    if (ImGui::ColorEdit4(label, rgba)) {
      p.setFloats(object, rgba);
      changed = true;
    }
  } else if (p.rotation && p.write) {
    // Rotations are edited as the Euler angles content writes.
    const Json euler = p.write(object);
    float angles[3] = {euler[0].get<float>(), euler[1].get<float>(), euler[2].get<float>()};
    if (ImGui::DragFloat3(label, angles)) changed = table.Assign(p, object, Json{angles[0], angles[1], angles[2]}, error);
  } else if (p.floatCount > 0 && p.floatCount <= 4 && p.getFloats) {
    float values[4];
    p.getFloats(object, values);
    const float lo = p.range ? static_cast<float>(p.range->min) : 0.0f;
    const float hi = p.range ? static_cast<float>(p.range->max) : 0.0f;
    // Null bounds leave the drag unlimited, so the zeros in lo and hi are never used for a
    // property without a range.
    if (ImGui::DragScalarN(label, ImGuiDataType_Float, values, p.floatCount, 0.05f, p.range ? &lo : nullptr,
                           p.range ? &hi : nullptr, "%.3f")) {
      p.setFloats(object, values);
      changed = true;
    }
  } else if (p.typeName == "string" && p.write) {
    char text[256];
    const std::string current = p.write(object).get<std::string>();
    std::strncpy(text, current.c_str(), sizeof text - 1);
    text[sizeof text - 1] = '\0';
    // Typed text reaches the object only on Enter, so the setter does not run for each keystroke.
    if (ImGui::InputText(label, text, sizeof text, ImGuiInputTextFlags_EnterReturnsTrue)) {
      changed = table.Assign(p, object, std::string(text), error);
    }
  } else if (p.write) {
    // Types without an editor are shown as JSON, cut to 120 characters.
    const std::string shown = p.write(object).dump();
    ImGui::LabelText(label, "%.120s", shown.c_str());
  } else {
    ImGui::LabelText(label, "(%s)", p.typeName.c_str());
  }

  if (locked) ImGui::EndDisabled();
  ImGui::PopID();
  return changed;
}

}  // namespace

void Inspector::Draw(Engine& engine) {
  if (!open_) return;
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(ImGui::GetFontSize() * 24, ImGui::GetIO().DisplaySize.y * 0.8f), ImGuiCond_FirstUseEver);
  // Begin returns false for a collapsed window, yet End must still be called. Passing open_ lets
  // the window's close button clear it.
  if (!ImGui::Begin("Inspector", &open_)) {
    ImGui::End();
    return;
  }
  if (ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true)) {
    for (Scene* scene : engine.loadedScenes()) {
      const std::string title = scene->name().empty() ? std::string("(scene)") : scene->name();
      // A closed scene node pushes nothing, so skipping to the next scene must also skip TreePop.
      if (!ImGui::TreeNodeEx(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
      // The list is shared by the scenes; clearing it keeps its capacity for the next one.
      roots_.clear();
      engine.GetRootObjects(*scene, roots_);
      for (SceneObject* root : roots_) DrawTree(root->node());
      ImGui::TreePop();
    }
  }
  ImGui::EndChild();
  if (SceneObject* object = selected()) DrawSelected(*object);
  if (!lastError_.empty()) ImGui::TextWrapped("%s", lastError_.c_str());
  ImGui::End();
}

// Recurses depth first, but only into opened nodes, so a closed branch costs one row. A destroyed
// object is left out together with its children.
void Inspector::DrawTree(Node& node) {
  SceneObject& object = node.sceneObject();
  if (object.destroyed()) return;
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (node.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (&object == selected()) flags |= ImGuiTreeNodeFlags_Selected;
  if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The object's address is the ImGui id, so siblings with the same name open and close separately
  // and a rename keeps the node's state.
  const bool opened = ImGui::TreeNodeEx(&object, flags, "%s", object.name().c_str());
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // Tests the row just drawn, so it must run before the children add theirs. A click that only
  // toggles the arrow does not select.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&object);
  if (!opened) return;
  for (Node* child : node.children()) DrawTree(*child);
  ImGui::TreePop();
}

void Inspector::DrawSelected(SceneObject& object) {
  ImGui::Text("%s", object.name().c_str());
  bool active = object.activeSelf();
  if (ImGui::Checkbox("active", &active)) object.SetActive(active);
  DrawNode(object.node());
  for (const auto& component : object.components()) {
    if (component->destroyed()) continue;
    const ComponentRegistry::Entry* entry = registry_.Find(*component);
    const std::string title = entry ? entry->name : std::string("(unregistered)");
    ImGui::PushID(component.get());
    // The header is drawn before entry is tested, so an unregistered component still appears, only
    // without properties.
    if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen) && entry) {
      bool enabled = component->enabled();
      if (ImGui::Checkbox("enabled", &enabled)) component->enabled(enabled);
      void* target = entry->object(*component);
      for (const Property& p : entry->properties->entries()) {
        std::string error;
        DrawProperty(*entry->properties, p, target, error);
        // The message exists only in the frame of the edit, so it is kept in lastError_ for Draw
        // to show in later frames.
        if (!error.empty()) lastError_ = error;
      }
    }
    ImGui::PopID();
  }
}

void Inspector::DrawNode(Node& node) {
  Vec3 position = node.localPosition();
  // The widget edits three floats starting at x, so x, y and z must lie next to each other. The
  // last argument is the change per pixel: dragging 20 pixels adds 1 to a position, 10 to an angle
  // and 0.2 to a scale.
  if (ImGui::DragFloat3("position", &position.x, 0.05f)) node.localPosition(position);
  Vec3 angles = node.localEulerAngles();
  if (ImGui::DragFloat3("rotation", &angles.x, 0.5f)) node.localRotation(Quat::Euler(angles));
  Vec3 scale = node.localScale();
  if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) node.localScale(scale);
}

}  // namespace engine
