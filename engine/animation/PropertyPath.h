#pragma once
// What an animation curve or event names, as clips write it:
//
//   "Panel/Title:Text.color"          a property of a component class, by its
//                                     registered name, on the object at that path
//   "Node.localPosition"              the node's localPosition, localRotation or
//                                     localScale; without a path (or with ""
//                                     before the colon) the animated object itself
//   "Render:MeshRenderer.material._Color"  a property whose name has dots
//   "Loading:Text.color.a"            one number of a property: x y z w or r g b a
//   "Footsteps.Step"                  (events) a method its table names
//
// The names are checked against the class's property table when the clip is
// read; an animator then locates each path once, when it binds.

#include <memory>
#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/LifeToken.h"

namespace engine {

class Component;
class ComponentRegistry;
class Node;

// The node's own animatable properties, in the same form as a component's.
const PropertyTable& NodeProperties();

struct PropertyPath {
  static constexpr const char* kNode = "Node";

  std::string objectPath;  // below the animated object; "" for the object itself
  std::string typeName;    // a registered component class, or "Node"
  std::string member;      // the property or method as written after the class
  const PropertyTable* table = nullptr;
  const Property* property = nullptr;
  const PropertyMethod* method = nullptr;
  int channel = -1;  // one number of the property, or -1 for all of them
  // The component class's own test and cast; both null for the node.
  bool (*isA)(const Component&) = nullptr;
  void* (*object)(Component&) = nullptr;

  // Reads `text` as a property path; returns what is wrong, or "" when it names
  // an animatable property.
  std::string ResolveProperty(const std::string& text, const ComponentRegistry& registry);
  // Reads `text` as a method path ("Type.Method" or "Path:Type.Method").
  std::string ResolveMethod(const std::string& text, const ComponentRegistry& registry);

  // The node or component the path names below `root`, as its table's functions
  // take it, with the token that says whether it still lives; null when the
  // object or the component is not there.
  void* Locate(Node& root, std::shared_ptr<LifeToken>& alive) const;

 private:
  // Splits the text into object path, class and member, and finds the class's table.
  std::string ResolveClass(const std::string& text, const ComponentRegistry& registry);
};

}  // namespace engine
