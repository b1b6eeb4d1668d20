/*
 * Turns the text of a property or method path into table entries, and later into a live object.
 * ResolveClass splits the text and picks the property table, then ResolveProperty or ResolveMethod
 * looks up the member in it. Locate uses the stored object path and class test to find the target
 * below a given root, so it needs a path that has already resolved.
 */
#include "engine/animation/PropertyPath.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// The number a channel suffix picks out of a property's floats.
int ChannelIndex(std::string_view suffix) {
  if (suffix == "x" || suffix == "r") return 0;
  if (suffix == "y" || suffix == "g") return 1;
  if (suffix == "z" || suffix == "b") return 2;
  if (suffix == "w" || suffix == "a") return 3;
  return -1;
}

}  // namespace

const PropertyTable& NodeProperties() {
  // Like a class's own table, a constant description built once.
  static const PropertyTable table = [] {
    PropertyTable t;
    PropertyDeclaration<Node> p(t);
    p.Add<Vec3, Node>("localPosition", &Node::localPosition, &Node::localPosition)
        .Add<Quat, Node>("localRotation", &Node::localRotation, &Node::localRotation)
        .Add<Vec3, Node>("localScale", &Node::localScale, &Node::localScale);
    return t;
  }();
  return table;
}

// Splits at the first colon, then at the first dot after it, so the member may itself hold dots.
// "Loading:Text.color.a" gives object path "Loading", type "Text" and member "color.a".
std::string PropertyPath::ResolveClass(const std::string& text, const ComponentRegistry& registry) {
  const size_t colon = text.find(':');
  objectPath = colon == std::string::npos ? std::string() : text.substr(0, colon);
  const std::string rest = colon == std::string::npos ? text : text.substr(colon + 1);
  const size_t dot = rest.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
    return "'" + text + "' is not of the form Path:Component.name";
  }
  typeName = rest.substr(0, dot);
  member = rest.substr(dot + 1);
  if (typeName == kNode) {
    table = &NodeProperties();
    // A null isA is what tells Locate to return the node itself instead of searching its
    // components.
    isA = nullptr;
    object = nullptr;
    return {};
  }
  const ComponentRegistry::Entry* entry = registry.Find(typeName);
  if (!entry) return "'" + text + "': no component class '" + typeName + "'";
  table = entry->properties;
  isA = entry->isA;
  object = entry->object;
  return {};
}

std::string PropertyPath::ResolveProperty(const std::string& text, const ComponentRegistry& registry) {
  std::string fault = ResolveClass(text, registry);
  if (!fault.empty()) return fault;
  const std::string& name = member;
  channel = -1;
  // The full name is tried before any suffix is cut off, so a property whose own name contains
  // dots, or ends in something like ".a", wins over a channel reading.
  property = table->Find(name);
  if (!property) {
    // "color.a": one number of "color".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
      channel = ChannelIndex(std::string_view(name).substr(dot + 1));
      if (channel >= 0) property = table->Find(name.substr(0, dot));
    }
  }
  if (!property) return "'" + text + "': " + typeName + " has no property '" + name + "'";
  if (property->floatCount == 0 || property->readOnly) {
    return "'" + text + "': " + typeName + "." + property->name + " cannot be animated";
  }
  // A rotation is refused single numbers, as its four belong together. For a property of three
  // floats, "w" is channel 3 and is refused too.
  if (channel >= 0 && (property->rotation || channel >= property->floatCount)) {
    return "'" + text + "': " + typeName + "." + property->name + " has no number '" +
           name.substr(name.rfind('.') + 1) + "'";
  }
  return {};
}

std::string PropertyPath::ResolveMethod(const std::string& text, const ComponentRegistry& registry) {
  std::string fault = ResolveClass(text, registry);
  if (!fault.empty()) return fault;
  const std::string& name = member;
  method = table->FindMethod(name);
  if (!method) return "'" + text + "': " + typeName + " has no method '" + name + "'";
  if (!method->call) {
    return "'" + text + "': " + typeName + "." + name + " takes true or false, which an event cannot pass";
  }
  return {};
}

// Sets `alive` only when something is found. For a component, the token is the component's own
// rather than its node's, so it follows the component's life even when the node outlasts it.
void* PropertyPath::Locate(Node& root, std::shared_ptr<LifeToken>& alive) const {
  Node* node = objectPath.empty() ? &root : root.Find(objectPath);
  if (!node) return nullptr;
  if (!isA) {
    alive = node->lifeToken();
    return node;
  }
  for (const auto& c : node->sceneObject().components()) {
    // Destroyed components can still be in the list, so they are passed over; the first living
    // match wins.
    if (!c->destroyed() && isA(*c)) {
      alive = c->lifeToken();
      // The class's own cast yields the pointer its table functions expect, which may differ from
      // the address of the Component base.
      return object(*c);
    }
  }
  return nullptr;
}

}  // namespace engine
