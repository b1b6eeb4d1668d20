#include "engine/content/ContentLibrary.h"

#include <fstream>
#include <sstream>

#include "engine/content/TemplateRef.h"
#include "engine/core/Engine.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",  "position",
                                              "rotation", "scale",   "components", "children", "template"};

std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

struct ContentLibrary::Build {
  std::string file;
  std::vector<ReadContext::PendingRef> pending;
  std::map<std::string, SceneObject*> byPath;
};

ContentLibrary::ContentLibrary(fs::path root, const ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry) {}

bool ContentLibrary::Exists(const std::string& relativePath) const {
  std::error_code ec;
  return fs::is_regular_file(root_ / relativePath, ec);
}

const Json& ContentLibrary::File(const std::string& relativePath) {
  auto it = files_.find(relativePath);
  if (it != files_.end()) return *it->second;
  const fs::path full = root_ / relativePath;
  std::ifstream in(full);
  if (!in) throw ContentError(full.string() + ": file not found");
  auto json = std::make_unique<Json>();
  try {
    in >> *json;
  } catch (const Json::parse_error& e) {
    throw ContentError(full.string() + ": not valid JSON: " + e.what());
  }
  return *files_.emplace(relativePath, std::move(json)).first->second;
}

bool ContentLibrary::HasScene(const std::string& name) const { return Exists("scenes/" + name + ".json"); }
bool ContentLibrary::HasTemplate(const std::string& name) const { return Exists("templates/" + name + ".json"); }

SceneObject& ContentLibrary::BuildObject(Engine& engine, const Json& spec, Scene& scene, Node* parent,
                                         const std::string& parentPath, Build& build) {
  ContentLocation where{build.file, parentPath.empty() ? "" : parentPath + "/?", "", ""};
  if (!spec.is_object()) where.Fail(std::string("expected an object, found ") + JsonTypeName(spec));
  ReadContext ctx;
  ctx.library = this;
  ctx.pending = &build.pending;
  ctx.where.file = build.file;

  std::string name = "Object";
  if (spec.contains("name")) {
    ctx.where.objectPath = where.objectPath;
    ctx.where.field = "name";
    FieldReader<std::string>::Read(name, spec["name"], ctx);
  }
  const std::string path = JoinPath(parentPath, name);
  ctx.where.objectPath = path;
  for (auto it = spec.begin(); it != spec.end(); ++it) {
    bool known = false;
    for (const auto& k : kObjectKeys) known = known || k == it.key();
    if (!known) {
      ctx.where.field = it.key();
      ctx.Fail("unknown object field");
    }
  }

  SceneObject* made = nullptr;
  if (spec.contains("template")) {
    ctx.where.field = "template";
    std::string templateName;
    FieldReader<std::string>::Read(templateName, spec["template"], ctx);
    if (!HasTemplate(templateName)) ctx.Fail("no template named '" + templateName + "'");
    ctx.where.field.clear();
    made = &BuildTemplateInto(engine, templateName, scene, parent, ctx.where);
    if (spec.contains("name")) made->name(name);
  } else {
    made = &engine.CreateObject(name, &scene);
    if (parent) made->node().SetParent(parent, false);
  }
  SceneObject& obj = *made;

  auto readField = [&](const char* key, auto& value) {
    if (!spec.contains(key)) return false;
    ctx.where.field = key;
    FieldReader<std::remove_reference_t<decltype(value)>>::Read(value, spec[key], ctx);
    ctx.where.field.clear();
    return true;
  };
  std::string tag;
  if (readField("tag", tag)) obj.tag(tag);
  std::string layer;
  if (readField("layer", layer)) {
    const int l = Layers::NameToLayer(layer);
    if (l < 0) {
      ctx.where.field = "layer";
      ctx.Fail("no layer named '" + layer + "'");
    }
    obj.layer(l);
  }
  Vec3 v;
  if (readField("position", v)) obj.node().localPosition(v);
  if (readField("scale", v)) obj.node().localScale(v);
  Quat q;
  if (readField("rotation", q)) obj.node().localRotation(q);
  bool active = true;
  if (readField("active", active)) obj.SetActive(active);

  // Register this object and, for a template instance, everything inside it.
  struct Register {
    static void Run(SceneObject& o, const std::string& p, std::map<std::string, SceneObject*>& map) {
      map.emplace(p, &o);
      for (Node* c : o.node().children()) Run(c->sceneObject(), JoinPath(p, c->sceneObject().name()), map);
    }
  };
  Register::Run(obj, path, build.byPath);

  if (spec.contains("components")) {
    const Json& comps = spec["components"];
    if (!comps.is_array()) {
      ctx.where.field = "components";
      ctx.Fail("expected a list of components");
    }
    for (size_t i = 0; i < comps.size(); ++i) {
      const Json& c = comps[i];
      ctx.where.field.clear();
      ctx.where.component = "#" + std::to_string(i);
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ctx.Fail("a component needs a \"type\" naming its class");
      }
      const std::string type = c["type"].get<std::string>();
      ctx.where.component = type;
      const ComponentRegistry::Entry* entry = registry_.Find(type);
      if (!entry) ctx.Fail("unknown component type");
      std::unique_ptr<Component> component = entry->make();
      entry->read(*component, c, ctx);
      obj.Attach(std::move(component));
    }
    ctx.where.component.clear();
  }

  if (spec.contains("children")) {
    const Json& children = spec["children"];
    if (!children.is_array()) {
      ctx.where.field = "children";
      ctx.Fail("expected a list of objects");
    }
    for (const Json& child : children) BuildObject(engine, child, scene, &obj.node(), path, build);
  }
  return obj;
}

void ContentLibrary::ResolveReferences(Build& build) {
  for (auto& ref : build.pending) {
    auto it = build.byPath.find(ref.path);
    if (it == build.byPath.end()) ref.where.Fail("dangling reference: no object '" + ref.path + "' in this file");
    const std::string error = ref.bind(it->second);
    if (!error.empty()) ref.where.Fail(error);
  }
  build.pending.clear();
}

SceneObject& ContentLibrary::BuildTemplateInto(Engine& engine, const std::string& name, Scene& scene, Node* parent,
                                               const ContentLocation& from) {
  const std::string rel = "templates/" + name + ".json";
  if (!Exists(rel)) from.Fail("no template named '" + name + "'");
  const Json& spec = File(rel);
  Build build;
  build.file = (root_ / rel).string();
  if (spec.is_object() && spec.contains("template")) {
    ContentLocation{build.file, "", "", "template"}.Fail("a template cannot itself be a template instance");
  }
  SceneObject& obj = BuildObject(engine, spec, scene, parent, "", build);
  ResolveReferences(build);
  return obj;
}

void ContentLibrary::BuildScene(Engine& engine, const std::string& name, Scene& scene) {
  const std::string rel = "scenes/" + name + ".json";
  const Json& spec = File(rel);
  Build build;
  build.file = (root_ / rel).string();
  if (!spec.is_object() || !spec.contains("objects") || !spec["objects"].is_array()) {
    ContentLocation{build.file, "", "", "objects"}.Fail("a scene needs a list \"objects\"");
  }
  for (auto it = spec.begin(); it != spec.end(); ++it) {
    if (it.key() != "objects") ContentLocation{build.file, "", "", it.key()}.Fail("unknown scene field");
  }
  for (const Json& o : spec["objects"]) BuildObject(engine, o, scene, nullptr, "", build);
  ResolveReferences(build);
}

SceneObject& ContentLibrary::BuildTemplate(Engine& engine, const std::string& name, Scene& scene, Node* parent,
                                           const Vec3& position, const Quat& rotation) {
  SceneObject& obj = BuildTemplateInto(engine, name, scene, parent, ContentLocation{});
  obj.node().position(position);
  obj.node().rotation(rotation);
  return obj;
}

void ContentLibrary::ValidateAll(Engine& engine) {
  auto names = [this](const char* folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root_ / folder, ec)) {
      if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const auto& t : names("templates")) {
    engine.BuildAndDiscard([&](Scene& s) { BuildTemplate(engine, t, s, nullptr, {}, Quat::identity()); });
  }
  for (const auto& sc : names("scenes")) {
    engine.BuildAndDiscard([&](Scene& s) { BuildScene(engine, sc, s); });
  }
}

void ContentLibrary::LoadLayers(LayerTable& layers) {
  const std::string rel = "settings/layers.json";
  if (!Exists(rel)) return;
  const Json& j = File(rel);
  ReadContext ctx;
  ctx.where.file = (root_ / rel).string();
  ctx.where.field = "layers";
  if (!j.is_object() || !j.contains("layers")) ctx.Fail("expected {\"layers\": [names...]}");
  std::vector<std::string> names;
  FieldReader<std::vector<std::string>>::Read(names, j["layers"], ctx);
  if (names.size() > LayerTable::kMaxLayers) ctx.Fail("at most 32 layers");
  layers.Define(names);
}

// ---------------------------------------------------------------- readers

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

void ReadFloats(const Json& j, ReadContext& ctx, float* out, size_t minCount, size_t maxCount, const char* what) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    ctx.Fail(std::string("expected ") + what + ", found " + j.dump());
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.Fail(std::string("expected ") + what + ", found " + j.dump());
    out[i] = j[i].get<float>();
  }
}

void FieldReader<Color>::Read(Color& out, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                    s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + j.dump());
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return;
  }
  float v[4] = {0, 0, 0, 1};
  ReadFloats(j, ctx, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
  out = {v[0], v[1], v[2], v[3]};
}

void FieldReader<LayerMask>::Read(LayerMask& out, const Json& j, ReadContext& ctx) {
  if (j.is_number_unsigned() || j.is_number_integer()) {
    out = LayerMask(static_cast<std::uint32_t>(j.get<std::int64_t>()));
    return;
  }
  if (!j.is_array()) ctx.Fail(std::string("expected a list of layer names, found ") + JsonTypeName(j));
  LayerMask m;
  for (const Json& n : j) {
    if (!n.is_string()) ctx.Fail("expected a list of layer names, found " + j.dump());
    const int l = Layers::NameToLayer(n.get<std::string>());
    if (l < 0) ctx.Fail("no layer named '" + n.get<std::string>() + "'");
    m.value |= 1u << l;
  }
  out = m;
}

void FieldReader<TemplateRef>::Read(TemplateRef& out, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    out = {};
    return;
  }
  FieldReader<std::string>::Read(out.name, j, ctx);
  if (!out.name.empty() && ctx.library && !ctx.library->HasTemplate(out.name)) {
    ctx.Fail("no template named '" + out.name + "'");
  }
}

}  // namespace engine
