/*
 * Splits the text of each script line into object, class and member, finds the class in the
 * component registry and works through its property table. Check goes over the whole script first
 * and throws at the first bad line. Run relies on that and dereferences its method and property
 * lookups untested, so Check has to pass before Run is called. Holds collects a new state probe
 * each time it is asked. Trouble found while a line runs is not thrown by Run itself but kept in
 * failures_ and logged through Fail.
 */
#include "app/ScriptCommands.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/animation/PropertyPath.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/StateProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"

namespace {

// "Object:Class.member" in its parts; the object is empty when not given.
struct Member {
  std::string object, type, name;

  // The first colon ends the object and the first dot after it ends the class, so
  // "Door:Node.localPosition" gives "Door", "Node" and "localPosition". Later dots stay in the
  // name: "Score.items.0" gives "Score" and "items.0". Without a dot, npos + 1 wraps to 0 and the
  // whole rest becomes both type and name.
  explicit Member(const std::string& text) {
    const size_t colon = text.find(':');
    const std::string rest = colon == std::string::npos ? text : text.substr(colon + 1);
    if (colon != std::string::npos) object = text.substr(0, colon);
    const size_t dot = rest.find('.');
    type = rest.substr(0, dot);
    name = rest.substr(dot + 1);
  }
};

std::string Where(const engine::ScriptAction& a, const engine::InputScript& script) {
  return script.fileName() + ":" + std::to_string(a.line) + ": ";
}

std::optional<double> Number(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::FromChars(text.data(), end, v);
  // The whole text must be used up, so "12px" is no number even though it starts with one.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

bool Compare(double a, const std::string& op, double b) {
  if (op == "=") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  // Any operator not matched above is taken as ">=".
  return a >= b;
}

// The value at "Class.field.0.name" in the probe; null when nothing is there.
const nlohmann::json* At(const nlohmann::json& probe, const std::string& path) {
  const nlohmann::json* at = &probe;
  size_t from = 0;
  // "<=" lets a trailing dot ask for one more, empty key; without one, from ends at size() + 1 and
  // the loop stops. "Score.items.0" takes three steps: the key "Score", the key "items", then
  // element 0 if items is an array.
  while (from <= path.size()) {
    size_t dot = path.find('.', from);
    if (dot == std::string::npos) dot = path.size();
    const std::string key = path.substr(from, dot - from);
    from = dot + 1;
    // An object is asked for the key as text first, so a key "0" in an object is found by name and
    // not as an index.
    if (at->is_object() && at->contains(key)) {
      at = &(*at)[key];
    } else if (const auto index = Number(key);
               at->is_array() && index && *index >= 0 && *index < static_cast<double>(at->size())) {
      at = &(*at)[static_cast<size_t>(*index)];
    } else {
      return nullptr;
    }
  }
  return at;
}

}  // namespace

void ScriptCommands::Check(const engine::InputScript& script) const {
  for (const engine::ScriptAction& a : script.actions()) {
    if (a.kind != engine::ScriptActionKind::Call && a.kind != engine::ScriptActionKind::Set &&
        a.kind != engine::ScriptActionKind::Wait) {
      continue;
    }
    const std::string where = Where(a, script);
    const Member m(a.text);
    const engine::PropertyTable* table = TableOf(m.type);
    if (!table) throw engine::InputScriptError(where + "no component class '" + m.type + "'");
    // TableOf knows Node as well as the component classes, so call and wait have to be turned away
    // here. After this test a Node line can only be a set.
    if (m.type == engine::PropertyPath::kNode && a.kind != engine::ScriptActionKind::Set) {
      throw engine::InputScriptError(where + "only 'set' reaches a Node, and only on a named object");
    }
    if (m.type == engine::PropertyPath::kNode && m.object.empty()) {
      throw engine::InputScriptError(where + "'set' names the object whose Node it moves: Object:Node.localPosition");
    }
    if (a.kind == engine::ScriptActionKind::Wait) {
      if (!m.object.empty()) {
        throw engine::InputScriptError(where + "'wait' reads the state probe, Class.field, not an object's");
      }
      // Only the class of a wait is checked. The rest of its path belongs to the probe, which need
      // not match the property table, and is looked up in Holds.
      continue;
    }
    if (a.kind == engine::ScriptActionKind::Call) {
      const engine::PropertyMethod* method = table->FindMethod(m.name);
      if (!method) throw engine::InputScriptError(where + m.type + " has no method '" + m.name + "'");
      if (method->callWithFlag && a.argument.empty()) {
        throw engine::InputScriptError(where + m.type + "." + m.name + " takes true or false");
      }
      if (method->call && !a.argument.empty()) {
        throw engine::InputScriptError(where + m.type + "." + m.name + " takes nothing");
      }
      continue;
    }
    const engine::Property* property = table->Find(m.name);
    if (!property) throw engine::InputScriptError(where + m.type + " has no property '" + m.name + "'");
    if (property->readOnly || !property->read) {
      throw engine::InputScriptError(where + m.type + "." + m.name + " cannot be set");
    }
    // With exceptions off, bad JSON comes back as a discarded value, which lets the error carry
    // the script's file and line.
    if (nlohmann::json::parse(a.argument, nullptr, false).is_discarded()) {
      throw engine::InputScriptError(where + "'" + a.argument + "' is not a JSON value");
    }
  }
}

const engine::PropertyTable* ScriptCommands::TableOf(const std::string& type) const {
  if (type == engine::PropertyPath::kNode) return &engine::NodeProperties();
  const engine::ComponentRegistry::Entry* entry = registry_.Find(type);
  return entry ? entry->properties : nullptr;
}

void ScriptCommands::Run(const engine::ScriptCommand& command) {
  const Member m(command.argument);
  engine::SceneObject* object = nullptr;
  if (!m.object.empty() && !(object = engine_.FindObject(m.object))) {
    Fail(command.where + ": no object named '" + m.object + "'");
    return;
  }
  if (m.type == engine::PropertyPath::kNode) {
    // Check has refused a Node line without an object, so object is not null here, and only a set
    // can get this far.
    Assign(command, engine::NodeProperties(), &object->node());
    return;
  }
  const engine::ComponentRegistry::Entry* entry = registry_.Find(m.type);
  if (!entry) return;  // refused by Check before the run
  engine::Component* target = nullptr;
  // Keeps the first component that matches and ignores the rest. Destroyed components and those on
  // inactive objects are passed over, so a line can fail although its class is in the scene.
  auto consider = [&](engine::Component& c) {
    if (!target && !c.destroyed() && c.sceneObject().activeInHierarchy() && entry->isA(c)) target = &c;
  };
  if (object) {
    for (const auto& c : object->components()) consider(*c);
  } else {
    for (engine::Component* c : engine_.components()) consider(*c);
  }
  if (!target) {
    Fail(command.where + ": no active " + m.type + (object ? " on '" + m.object + "'" : std::string()));
    return;
  }
  // The table's functions take an untyped pointer, so it has to come from the same entry as the
  // table.
  void* self = entry->object(*target);
  if (command.kind == engine::ScriptActionKind::Call) {
    engine::Log::Info(command.where + ": call " + command.argument +
                      (command.value.empty() ? "" : " " + command.value));
    const engine::PropertyMethod* method = entry->properties->FindMethod(m.name);
    if (method->call) {
      method->call(self);
    } else {
      // Just the exact text "true" passes true; other text passes false.
      method->callWithFlag(self, command.value == "true");
    }
    return;
  }
  Assign(command, *entry->properties, self);
}

void ScriptCommands::Assign(const engine::ScriptCommand& command, const engine::PropertyTable& table, void* self) {
  engine::Log::Info(command.where + ": set " + command.argument + " " + command.value);
  std::string error;
  // The lookup is not tested for null, and the parse below throws on bad JSON; both lean on Check
  // having accepted the line.
  const engine::Property& property = *table.Find(Member(command.argument).name);
  if (!table.Assign(property, self, nlohmann::json::parse(command.value), error)) Fail(command.where + ": " + error);
}

bool ScriptCommands::Holds(const engine::ScriptAction& wait) const {
  const nlohmann::json probe = engine::CollectProbe(engine_, registry_);
  const nlohmann::json* at = At(probe, wait.text);
  // A missing or null value does not hold for any operator, "!=" included.
  if (!at || at->is_null()) return false;
  if (at->is_number()) {
    const std::optional<double> wanted = Number(wait.argument);
    // A number in the probe needs a number in the script; otherwise the condition is false, again
    // even for "!=".
    return wanted && Compare(at->get<double>(), wait.compare, *wanted);
  }
  // Text, true and false, and anything else as the probe writes it: equal or not.
  const std::string shown = at->is_string() ? at->get<std::string>() : at->dump();
  // Strings are compared without their JSON quotes, while a boolean is compared as "true" or
  // "false". Ordering operators do not hold for text.
  if (wait.compare == "=") return shown == wait.argument;
  if (wait.compare == "!=") return shown != wait.argument;
  return false;
}

void ScriptCommands::Fail(const std::string& what) {
  failures_.push_back(what);
  engine::Log::Error(what);
}
