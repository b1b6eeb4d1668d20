/*
 * Builds scene objects from the JSON files under a root folder, keeping each parsed file for later
 * builds. A scene or template build starts a fresh Build and runs BuildObject recursively, which
 * creates or extends objects, fills in their fields and components and records their paths.
 * References and checks wait in that Build until ResolveReferences runs, once the file's whole
 * tree exists. A template instance is resolved by itself before control returns to the file that
 * uses it. Models and their parts come through the importers given to AddImporter.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/content/ContentJson.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// BuildObject refuses a field that is not listed here, so a new one must be added to this list as
// well as read there.
const std::vector<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",  "position",
                                              "rotation", "scale",   "components", "children", "template", "model"};

// A top-level name stays bare: "" and "Car" give "Car", while "Car" and "Wheel" give "Car/Wheel".
std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

// What the BuildObject calls for one file share. A template gets a Build of its own, so the paths
// in it start at the template's top object.
struct ContentLibrary::Build {
  std::string file;
  std::vector<ReadContext::PendingRef> pending;
  std::vector<ReadContext::PendingCheck> checks;
  // Null where two objects share a path: a reference through it would be a guess.
  std::unordered_map<std::string, SceneObject*> byPath;
};

// Counts one level of object nesting (template instances included) for as long
// as it lives.
class ContentLibrary::DepthGuard {
 public:
  DepthGuard(int& depth, const ContentLocation& where) : depth_(depth) {
    if (++depth_ > kMaxObjectDepth) {
      // A destructor does not run for an object whose constructor throws, so the level is taken
      // back by hand before failing.
      --depth_;
      where.Fail("objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
    }
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// Accepts a single path component: "car.v2" passes, while "", "..", "a/b" and a name holding a NUL
// do not.
bool ContentLibrary::IsContentName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

ContentLibrary::ContentLibrary(fs::path root, const ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry) {}

bool ContentLibrary::Exists(const std::string& relativePath) const {
  // With an error code passed in, a lookup that fails gives false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(root_ / relativePath, ec);
}

// Parses a file on first use and returns the kept value afterwards. The reference stays valid when
// more files are added, which BuildObject needs: it loads further templates while still walking
// this one. A failure keeps nothing, so the next call tries again.
const Json& ContentLibrary::File(const std::string& relativePath) {
  auto it = files_.find(relativePath);
  if (it != files_.end()) return *it->second;
  const fs::path full = root_ / relativePath;
  std::error_code ec;
  if (!fs::is_regular_file(full, ec)) throw ContentError(full.string() + ": file not found");
  const auto size = fs::file_size(full, ec);
  // The size is checked before a buffer of that size is allocated.
  if (ec || size > ContentJsonLimits::kMaxFileBytes) {
    throw ContentError(full.string() + ": larger than " + std::to_string(ContentJsonLimits::kMaxFileBytes >> 20) +
                       " MiB, or unreadable");
  }
  std::ifstream in(full, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  // read() also fails when the file holds fewer bytes than the size taken above, so a partly
  // filled buffer is not parsed.
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    throw ContentError(full.string() + ": cannot be read");
  }
  auto json = std::make_unique<Json>(ParseContentJson(text, full.string()));
  return *files_.emplace(relativePath, std::move(json)).first->second;
}

bool ContentLibrary::HasScene(const std::string& name) const {
  return IsContentName(name) && Exists("scenes/" + name + ".json");
}
bool ContentLibrary::HasTemplate(const std::string& name) const {
  return IsContentName(name) && Exists("templates/" + name + ".json");
}

// Builds one object entry with its subtree. With `extend` null it makes a plain object or a
// template instance; otherwise it changes the object given. The order matters: the template comes
// first, then the entry's own fields, the model, the path registration, the components and the
// children, so that later steps can change or refer to what earlier ones made.
SceneObject& ContentLibrary::BuildObject(Engine& engine, const Json& objectJson, Scene& scene, Node* parent,
                                         const std::string& parentPath, Build& build, SceneObject* extend) {
  // The name is not known yet, so early errors show a child of "Car" as "Car/?".
  ContentLocation where{build.file, parentPath.empty() ? "" : parentPath + "/?", "", ""};
  if (!objectJson.is_object()) where.Fail(std::string("expected an object, found ") + JsonTypeName(objectJson));
  const DepthGuard depth(objectDepth_, where);
  ReadContext ctx;
  ctx.library = this;
  ctx.pending = &build.pending;
  ctx.checks = &build.checks;
  ctx.where.file = build.file;

  std::string name = "Object";
  if (objectJson.contains("name")) {
    ctx.where.objectPath = where.objectPath;
    ctx.where.field = "name";
    FieldReader<std::string>::Read(name, objectJson["name"], ctx);
    // A path is names joined by "/", and a component reference ends in ":Type".
    // An entry that extends a node deeper down may be named by the path to it.
    if (name.find('/') != std::string::npos && !extend) ctx.Fail("a name cannot contain \"/\"");
  }
  // An entry named "Body/Wheel" that extends a node under "Car" gets "Car/Body/Wheel", the same
  // path under which that node was registered with its parent.
  const std::string path = JoinPath(parentPath, name);
  ctx.where.objectPath = path;
  for (auto it = objectJson.begin(); it != objectJson.end(); ++it) {
    bool known = false;
    for (const auto& k : kObjectKeys) known = known || k == it.key();
    if (!known) {
      ctx.where.field = it.key();
      ctx.Fail("unknown object field");
    }
  }

  SceneObject* made = nullptr;
  if (extend) {
    if (objectJson.contains("template")) {
      ctx.where.field = "template";
      ctx.Fail("this entry extends '" + name + "', which its parent's template or model made, so it cannot be a template instance");
    }
    made = extend;
  } else if (objectJson.contains("template")) {
    ctx.where.field = "template";
    std::string templateName;
    FieldReader<std::string>::Read(templateName, objectJson["template"], ctx);
    if (!HasTemplate(templateName)) ctx.Fail("no template named '" + templateName + "'");
    // A template cycle is reported at this entry, while faults inside the template name the
    // template's own file.
    made = &BuildTemplateInto(engine, templateName, scene, parent, ctx.where);
    ctx.where.field.clear();
    // An instance without a name of its own keeps the one its template gave it.
    if (objectJson.contains("name")) made->name(name);
  } else {
    made = &engine.CreateObject(name, &scene);
    if (parent) made->node().SetParent(parent, false);
  }
  SceneObject& obj = *made;
  // What the template or the model made comes before this entry: the entry's
  // components and children change those rather than sit beside them.
  const bool changesMade = extend != nullptr || objectJson.contains("template");

  // Returns whether the entry has the field, so that an absent one leaves alone what a template
  // may have set. The field name is cleared after a successful read to keep it out of later
  // messages.
  auto readField = [&](const char* key, auto& value) {
    if (!objectJson.contains(key)) return false;
    ctx.where.field = key;
    FieldReader<std::remove_reference_t<decltype(value)>>::Read(value, objectJson[key], ctx);
    ctx.where.field.clear();
    return true;
  };
  std::string tag;
  if (readField("tag", tag)) obj.tag(tag);
  std::string layer;
  if (readField("layer", layer)) {
    const int l = Layers::NameToLayer(layer);
    if (l < 0) {
      // readField has already cleared the field name, so it is set again for this message.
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
  // The model's objects must exist before the paths are registered below, or references could not
  // reach them.
  if (objectJson.contains("model")) BuildModel(engine, objectJson, obj, scene, ctx);

  // Register this object and, for a template instance, everything inside it.
  struct Register {
    static void Run(SceneObject& o, const std::string& p, std::unordered_map<std::string, SceneObject*>& map) {
      // emplace keeps an entry that is already there. If two children of "Car" are named "Wheel",
      // the second turns "Car/Wheel" into null, which ResolveReferences reports as ambiguous if
      // something refers to it; a third leaves it null.
      auto [at, added] = map.emplace(p, &o);
      // An object extended by a later entry is registered again: still one object.
      if (!added && at->second != &o) at->second = nullptr;
      for (Node* c : o.node().children()) Run(c->sceneObject(), JoinPath(p, c->sceneObject().name()), map);
    }
  };
  // New objects listed under "children" do not exist yet; each registers itself in its own
  // BuildObject call.
  Register::Run(obj, path, build.byPath);

  if (objectJson.contains("components")) {
    const Json& comps = objectJson["components"];
    if (!comps.is_array()) {
      ctx.where.field = "components";
      ctx.Fail("expected a list of components");
    }
    // MadeComponent looks no further than this many components, so those attached in the loop
    // below are not matched: two entries of a type the template lacks give two components.
    const size_t madeBefore = changesMade ? obj.components().size() : 0;
    for (size_t i = 0; i < comps.size(); ++i) {
      const Json& c = comps[i];
      ctx.where.field.clear();
      // Until the type is known, messages give the component's index, such as "#0".
      ctx.where.component = "#" + std::to_string(i);
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ctx.Fail("a component needs a \"type\" naming its class");
      }
      const std::string type = c["type"].get<std::string>();
      ctx.where.component = type;
      const ComponentRegistry::Entry* entry = registry_.Find(type);
      if (!entry) ctx.Fail("unknown component type");
      // A component of this type that came with the object is changed in place instead of gaining
      // a second one beside it.
      if (Component* existing = MadeComponent(obj, madeBefore, *entry, ctx)) {
        entry->read(*existing, c, ctx);
        continue;
      }
      std::unique_ptr<Component> component = entry->make();
      // The fields are read before attaching, so the object receives a component that is already
      // filled in. If reading throws, the unique_ptr frees it.
      entry->read(*component, c, ctx);
      obj.Attach(std::move(component));
    }
    ctx.where.component.clear();
  }

  if (objectJson.contains("children")) {
    const Json& children = objectJson["children"];
    if (!children.is_array()) {
      ctx.where.field = "children";
      ctx.Fail("expected a list of objects");
    }
    // Only what existed before these entries can be extended: two JSON children
    // of one name are two objects.
    const std::vector<Node*> before(obj.node().children().begin(), obj.node().children().end());
    for (const Json& child : children) {
      SceneObject* extended = nullptr;
      // Other objects had nothing made for them beforehand, so their children are new ones
      // whatever their names.
      if ((changesMade || objectJson.contains("model")) && child.is_object() && child.contains("name") &&
          child["name"].is_string()) {
        // MadeChild reports its faults through ctx, so the field is set just for that call.
        ctx.where.field = "children";
        extended = MadeChild(before, child["name"].get<std::string>(), ctx);
        ctx.where.field.clear();
      }
      // For a child named "Body/Wheel" the parent is Body, not this object. `path` is still this
      // object's, because the child's name carries the rest.
      Node* parentOfChild = extended ? extended->node().parent() : &obj.node();
      BuildObject(engine, child, scene, parentOfChild, path, build, extended);
    }
  }
  return obj;
}

// Picks the component an entry should change from the first `madeCount`. Null means there is none
// and the caller attaches a new one; two or more are an error. Find goes by the component's own
// class, so one of a derived class does not match.
Component* ContentLibrary::MadeComponent(SceneObject& obj, size_t madeCount, const ComponentRegistry::Entry& entry,
                                         ReadContext& ctx) const {
  Component* found = nullptr;
  int count = 0;
  for (size_t i = 0; i < madeCount; ++i) {
    Component& c = *obj.components()[i];
    if (registry_.Find(c) != &entry) continue;
    found = &c;
    ++count;
  }
  if (count > 1) {
    ctx.Fail("this object already has " + std::to_string(count) + " " + entry.name +
             " components, so which one the entry changes is unclear");
  }
  return found;
}

// Looks up a child entry's name among the objects made before it, one level for each part of the
// path. For "Body/Wheel" the first pass finds Body in `made` and the second finds Wheel among
// Body's children; a plain name takes one pass. Where siblings share a name, the first is taken.
SceneObject* ContentLibrary::MadeChild(const std::vector<Node*>& made, const std::string& name, ReadContext& ctx) {
  const bool isPath = name.find('/') != std::string::npos;
  const std::vector<Node*>* level = &made;
  std::vector<Node*> deeper;
  SceneObject* found = nullptr;
  size_t start = 0;
  // The last part ends at name.size(), which moves `start` past the end. With "a/" the second pass
  // starts exactly at the end, so the empty part after the slash is still seen and refused.
  while (start <= name.size()) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, slash - start);
    if (isPath && part.empty()) ctx.Fail("'" + name + "' is not a path of names");
    found = nullptr;
    for (Node* n : *level) {
      if (n->sceneObject().name() == part) {
        found = &n->sceneObject();
        break;
      }
    }
    if (!found) {
      // A plain name that matches nothing is a new object; a path always means one that exists.
      if (isPath) ctx.Fail("no object '" + name + "' to extend: '" + part + "' is not there");
      return nullptr;
    }
    // `level` may already point at `deeper`, so this replaces the list just searched; `found`
    // points at the object itself and is unaffected.
    deeper.assign(found->node().children().begin(), found->node().children().end());
    level = &deeper;
    start = slash + 1;
  }
  return found;
}

void ContentLibrary::BuildModel(Engine& engine, const Json& objectJson, SceneObject& obj, Scene& scene,
                                ReadContext& ctx) {
  ctx.where.field = "model";
  std::string name;
  FieldReader<std::string>::Read(name, objectJson["model"], ctx);
  // This local pointer keeps the model alive while Build runs.
  const std::shared_ptr<const ImportedModel> model = Model(name, ctx.where);
  std::vector<SceneObject*> made;
  try {
    model->Build(engine, obj, scene, made);
  } catch (const ContentError& e) {
    // Thrown again through ctx, so that the message also names the object that asked for the
    // model.
    ctx.Fail(e.what());
  }
  ctx.where.field.clear();
}

// The extension needs its dot, since Model appends it directly to the name. Order counts: if files
// for two importers exist under one name, Model takes the importer added first.
void ContentLibrary::AddImporter(std::string extension, std::shared_ptr<const ModelImporter> importer) {
  importers_.emplace_back(std::move(extension), std::move(importer));
}

std::shared_ptr<const ImportedModel> ContentLibrary::ModelFile(const std::string& relativePath,
                                                               const ModelImporter& importer,
                                                               const ContentLocation& from) {
  const std::string full = (root_ / relativePath).string();
  try {
    // Model and ModelPart both come through here with the same form of relative path, so they ask
    // for one file under one key.
    return Shared<ImportedModel>("model:" + full, [&] { return importer.Import(full, registry_); });
  } catch (const ContentError& e) {
    // The location is that of the entry asking for the model, which the importer does not know.
    from.Fail(e.what());
  }
}

std::shared_ptr<const ImportedModel> ContentLibrary::Model(const std::string& name, const ContentLocation& from) {
  // Dots are refused too: with an importer for ".glb", the name "car.glb" would be looked for as
  // "car.glb.glb".
  if (!IsContentName(name) || name.find('.') != std::string::npos) {
    from.Fail("'" + name + "' is not a model name (a file of content/meshes, named without folders or extension)");
  }
  if (importers_.empty()) from.Fail("models cannot be loaded here: no importer for model files");
  std::string looked;
  for (const auto& [extension, importer] : importers_) {
    const std::string relative = "meshes/" + name + extension;
    if (Exists(relative)) return ModelFile(relative, *importer, from);
    looked += (looked.empty() ? "" : ", ") + (root_ / relative).string();
  }
  from.Fail("no model '" + name + "' (looked for " + looked + ")");
}

// Finds one part of a model file. "meshes/car.glb#Paint" splits into the file "meshes/car.glb" and
// the part "Paint"; the importer is chosen by the ending of "car.glb", and `type` tells the model
// which kind of part is wanted.
std::shared_ptr<const void> ContentLibrary::ModelPart(const std::string& path, const std::type_info& type,
                                                      const ContentLocation& from) {
  const size_t hash = path.find('#');
  const std::string file = path.substr(0, hash);
  const std::string part = path.substr(hash + 1);
  const std::string folder = "meshes/";
  // A path outside "meshes/" leaves this empty, and IsContentName below refuses that, just as it
  // refuses the slash in "a/b.glb".
  const std::string fileName = file.rfind(folder, 0) == 0 ? file.substr(folder.size()) : std::string();
  const ModelImporter* importer = nullptr;
  for (const auto& [extension, candidate] : importers_) {
    // The length test requires a name before the extension, so ".glb" alone does not match.
    if (fileName.size() > extension.size() && fileName.ends_with(extension)) importer = candidate.get();
  }
  if (!IsContentName(fileName) || !importer || part.empty()) {
    from.Fail("'" + path + "' is not a part of a model file (\"meshes/NAME.glb#PART\")");
  }
  if (!Exists(file)) from.Fail("no model file " + (root_ / file).string());
  const std::shared_ptr<const ImportedModel> model = ModelFile(file, *importer, from);
  std::shared_ptr<const void> found = model->Part(type, part);
  if (!found) {
    std::string names;
    for (const std::string& n : model->PartNames(type)) names += (names.empty() ? "" : ", ") + n;
    from.Fail((root_ / file).string() + " has no " + Demangle(type.name()) + " '" + part + "' (it has: " +
              (names.empty() ? "none" : names) + ")");
  }
  return found;
}

// Binds the references collected during a build, then runs its checks, so that a check sees
// references already bound. It has to wait for the whole tree, because a reference may name an
// object that comes later in the file.
void ContentLibrary::ResolveReferences(Build& build) {
  for (auto& ref : build.pending) {
    auto it = build.byPath.find(ref.path);
    if (it == build.byPath.end()) ref.where.Fail("dangling reference: no object '" + ref.path + "' in this file");
    if (!it->second) {
      ref.where.Fail("ambiguous reference: more than one object has the path '" + ref.path +
                     "'; give them different names");
    }
    Component* named = nullptr;
    if (!ref.componentType.empty()) {
      const ComponentRegistry::Entry* entry = registry_.Find(ref.componentType);
      if (!entry) ref.where.Fail("no component type '" + ref.componentType + "'");
      // The first component of exactly that class is taken; unlike in MadeComponent, having
      // several is no error.
      for (const auto& c : it->second->components()) {
        if (registry_.Find(*c) == entry) {
          named = c.get();
          break;
        }
      }
      if (!named) ref.where.Fail("object '" + ref.path + "' has no " + ref.componentType + " component");
    }
    // An empty string means success. For a reference without a component type, `named` is null and
    // bind gets just the object.
    const std::string error = ref.bind(it->second, named);
    if (!error.empty()) ref.where.Fail(error);
  }
  build.pending.clear();
  for (auto& check : build.checks) {
    const std::string fault = check.check();
    if (!fault.empty()) check.where.Fail(fault);
  }
  build.checks.clear();
}

// Builds a template under `parent` and resolves it within its own file. References written in a
// template can therefore reach its own objects, nested instances included, but not those of the
// scene or template that uses it.
SceneObject& ContentLibrary::BuildTemplateInto(Engine& engine, const std::string& name, Scene& scene, Node* parent,
                                               const ContentLocation& from) {
  if (!IsContentName(name)) from.Fail("'" + name + "' is not a template name");
  const std::string rel = "templates/" + name + ".json";
  if (!Exists(rel)) from.Fail("no template named '" + name + "'");
  // The chain holds the templates being built right now. Using one twice side by side is allowed,
  // but "a" containing "b" containing "a" is reported as "a -> b -> a".
  for (const std::string& building : templateChain_) {
    if (building != name) continue;
    std::string chain;
    for (const std::string& t : templateChain_) chain += t + " -> ";
    from.Fail("template cycle: " + chain + name);
  }
  templateChain_.push_back(name);
  // Pops the name on exceptions as well; left behind, it would make a later build of the same
  // template look like a cycle.
  struct PopChain {
    std::vector<std::string>& chain;
    ~PopChain() { chain.pop_back(); }
  } pop{templateChain_};
  const Json& templateJson = File(rel);
  Build build;
  build.file = (root_ / rel).string();
  SceneObject& obj = BuildObject(engine, templateJson, scene, parent, "", build);
  ResolveReferences(build);
  return obj;
}

// Builds the entries of "objects" as roots of the scene. The scene's own fields are checked before
// the first object is made.
void ContentLibrary::BuildScene(Engine& engine, const std::string& name, Scene& scene) {
  if (!IsContentName(name)) throw ContentError("'" + name + "' is not a scene name");
  const std::string rel = "scenes/" + name + ".json";
  const Json& sceneJson = File(rel);
  Build build;
  build.file = (root_ / rel).string();
  if (!sceneJson.is_object() || !sceneJson.contains("objects") || !sceneJson["objects"].is_array()) {
    ContentLocation{build.file, "", "", "objects"}.Fail("a scene needs a list \"objects\"");
  }
  for (auto it = sceneJson.begin(); it != sceneJson.end(); ++it) {
    if (it.key() != "objects") ContentLocation{build.file, "", "", it.key()}.Fail("unknown scene field");
  }
  // The entries share one Build, so objects under different roots can refer to one another by
  // path.
  for (const Json& o : sceneJson["objects"]) BuildObject(engine, o, scene, nullptr, "", build);
  ResolveReferences(build);
}

SceneObject& ContentLibrary::BuildTemplate(Engine& engine, const std::string& name, Scene& scene, Node* parent,
                                           const Vec3& position, const Quat& rotation) {
  // There is no content entry to blame here, so a bad or missing template name is reported with
  // "content" in place of a file.
  SceneObject& obj = BuildTemplateInto(engine, name, scene, parent, ContentLocation{});
  // Set after the build, so these replace the position and rotation written in the template's top
  // object; its scale stays.
  obj.node().position(position);
  obj.node().rotation(rotation);
  return obj;
}

// Builds the templates and then the scenes through BuildAndDiscard, which puts their content
// through the same reading and checking as a real load.
void ContentLibrary::ValidateAll(Engine& engine) {
  auto names = [this](const char* folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // If the folder cannot be opened, the error code makes this an empty range, so a missing
    // folder has no names.
    for (const auto& e : fs::directory_iterator(root_ / folder, ec)) {
      if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    }
    // Directory order is unspecified; sorting makes the builds run in the same order each time.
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

// Looks just for the files and does not parse them. A name that IsContentName refuses counts as
// missing.
void ContentLibrary::Require(const std::vector<std::string>& scenes, const std::vector<std::string>& templates) const {
  for (const auto& name : scenes) {
    if (!HasScene(name)) throw ContentError((root_ / "scenes" / (name + ".json")).string() + ": missing; the game loads it");
  }
  for (const auto& name : templates) {
    if (!HasTemplate(name)) {
      throw ContentError((root_ / "templates" / (name + ".json")).string() + ": missing; the game instantiates it");
    }
  }
}

void ContentLibrary::LoadLayers(LayerTable& layers) {
  const std::string rel = "settings/layers.json";
  // Without the file, the table keeps the layers it has.
  if (!Exists(rel)) return;
  const Json& j = File(rel);
  ReadContext ctx;
  ctx.where.file = (root_ / rel).string();
  ctx.where.field = "layers";
  if (!j.is_object() || !j.contains("layers")) ctx.Fail("expected {\"layers\": [names...]}");
  std::vector<std::string> names;
  FieldReader<std::vector<std::string>>::Read(names, j["layers"], ctx);
  if (names.size() > LayerTable::kMaxLayers) ctx.Fail("at most 32 layers");
  // Reached once the whole list has been read and counted, so a faulty file leaves the table
  // untouched.
  layers.Define(names);
}

}  // namespace engine
