#pragma once
// What a tester's script sets up beyond input: `call` runs a method a component's
// class names in its property table, `set` writes a property as the inspector
// does (or a named object's Node.localPosition, localRotation or localScale), and
// `wait` holds the script until the state probe shows a value. The names are
// checked against the tables before the run starts; a line that finds nothing to
// act on when it falls due is logged and fails the run at its end.

#include <string>
#include <vector>

#include "engine/input/InputScript.h"

namespace engine {
class ComponentRegistry;
class Engine;
class PropertyTable;
}  // namespace engine

class ScriptCommands {
 public:
  ScriptCommands(engine::Engine& engine, const engine::ComponentRegistry& registry)
      : engine_(engine), registry_(registry) {}

  // Throws InputScriptError ("file:line: ...") for a class, method or property no
  // table names, a call without the argument its method takes, or a value that is
  // not JSON.
  void Check(const engine::InputScript& script) const;

  // A call or set line falling due.
  void Run(const engine::ScriptCommand& command);
  // Whether a wait line's condition holds in the state probe now.
  bool Holds(const engine::ScriptAction& wait) const;

  // Lines that found nothing to act on, as "file:line: ...".
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  // A component class's table, or the node's for "Node"; null for no such class.
  const engine::PropertyTable* TableOf(const std::string& type) const;
  void Assign(const engine::ScriptCommand& command, const engine::PropertyTable& table, void* self);
  void Fail(const std::string& what);

  engine::Engine& engine_;
  const engine::ComponentRegistry& registry_;
  std::vector<std::string> failures_;
};
