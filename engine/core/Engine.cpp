#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {
constexpr const char* kKeepAliveSceneName = "DontDestroyOnLoad";
}

const char* LoadSceneModeName(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "single" : "additive"; }

double RoutineGameNow() {
  return Engine::Current().clock().inPhysicsStep ? Engine::Current().clock().physicsTime
                                                 : Engine::Current().clock().gameTime;
}
double RoutineRealNow() { return Engine::Current().clock().realTime; }
long long RoutineFrameNow() { return Engine::Current().clock().frameCount; }
void* RoutineMemory(std::size_t bytes) {
  return Engine::HasCurrent() ? Engine::Current().routines().memory().Allocate(bytes)
                              : RoutineFramePool::AllocateUnpooled(bytes);
}
bool RoutineStartChild(Component* owner, Routine&& child, std::shared_ptr<RoutineControl>& outControl) {
  return Engine::Current().routines().StartChild(owner, std::move(child), outControl);
}

Engine::Engine(EngineSettings settings) : random_(settings.seed) {
  if (current_) throw std::logic_error("only one engine may run at a time");
  current_ = this;
  clock_.fixedDeltaTime = settings.fixedDeltaTime;
  scenes_.push_back(std::make_unique<Scene>(kKeepAliveSceneName, 0));
  keepAlive_ = scenes_.back().get();
  // Until the first scene loads, objects made by code go to an untitled scene.
  scenes_.push_back(std::make_unique<Scene>("", nextSceneHandle_++));
  active_ = scenes_.back().get();
}

Engine::~Engine() {
  // Tear everything down through the normal path so OnDestroy runs.
  for (auto& o : objects_) MarkDestroyed(*o);
  TearDown();
  routines_.Clear();
  modules_.clear();
  current_ = nullptr;
}

Engine& Engine::Current() {
  if (!current_) throw std::logic_error("no engine is running");
  return *current_;
}

bool Engine::HasCurrent() { return current_ != nullptr; }

EngineView& EngineView::Current() { return Engine::Current(); }

bool EngineView::HasCurrent() { return Engine::HasCurrent(); }

// ---------------------------------------------------------------- the frame

void Engine::Frame(float realDeltaSeconds) {
  clock_.Advance(realDeltaSeconds);

  RunPendingStarts();
  for (auto& m : modules_) m->BeforePhysicsSteps();
  while (clock_.physicsTime + 1e-9 < clock_.gameTime && clock_.fixedDeltaTime > 0.0f) {
    clock_.physicsTime += clock_.fixedDeltaTime;
    clock_.inPhysicsStep = true;
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c->started_ && !c->destroyed() && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    for (auto& m : modules_) m->PhysicsStep(clock_.fixedDeltaTime);
    routines_.ResumePhysicsPass();
    clock_.inPhysicsStep = false;
  }
  for (auto& m : modules_) m->AfterPhysicsSteps();

  for (auto& m : modules_) m->SampleInput();
  RunPendingStarts();

  {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c->started_ && !c->destroyed() && c->isActiveAndEnabled()) c->Update();
    }
  }
  routines_.ResumeFramePass();
  {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c->started_ && !c->destroyed() && c->isActiveAndEnabled()) c->LateUpdate();
    }
  }
  ProcessLoads();
  for (auto& m : modules_) m->Render();
  TearDown();
}

void Engine::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void Engine::RunPendingStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    c->startQueued_ = false;
    if (c->destroyed() || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

// ---------------------------------------------------------------- lifecycle

void Engine::Activate(Component& c) {
  if (c.destroyed()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (c.destroyed() || !c.sceneObject().activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enableCalled_) {
    c.enableCalled_ = true;
    c.OnEnable();
  }
  if (c.enabled_) QueueStart(c);
}

void Engine::Deactivate(Component& c) {
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.OnDisable();
  }
  routines_.StopAll(c);
}

void Engine::OnComponentAttached(Component& c) {
  c.creationOrder_ = ++componentsAttached_;
  components_.push_back(&c);
  if (buildDepth_ > 0) {
    awakeQueue_.push_back(&c);
  } else if (c.sceneObject().activeInHierarchy()) {
    Activate(c);
  }
}

void Engine::EndBuild() {
  if (--buildDepth_ == 0) FlushAwakes();
}

void Engine::FlushAwakes() {
  // Awakes may instantiate more objects; those join the same queue and run here too.
  while (awakeCursor_ < awakeQueue_.size()) {
    Component* c = awakeQueue_[awakeCursor_++];
    if (!c->destroyed() && c->sceneObject().activeInHierarchy()) Activate(*c);
  }
  awakeQueue_.clear();
  awakeCursor_ = 0;
}

void Engine::OnHierarchyActivation(SceneObject& root) {
  // Recompute the flag down the subtree, then run the hooks of what changed. The
  // changes go on the end of one list the engine keeps, so that switching an object
  // on or off allocates nothing; hooks that switch others in turn add theirs after
  // this call's and take them off again before it goes on.
  const size_t first = activationChanges_.size();
  struct TakeOff {
    std::vector<std::pair<SceneObject*, bool>>& list;
    size_t size;
    ~TakeOff() { list.resize(size); }
  } takeOff{activationChanges_, first};
  struct Walk {
    static void Run(SceneObject& o, bool parentActive, std::vector<std::pair<SceneObject*, bool>>& out) {
      const bool now = parentActive && o.activeSelf_;
      if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        out.push_back({&o, now});
      }
      for (Node* child : o.node_.children()) Run(child->sceneObject(), now, out);
    }
  };
  const Node* parent = root.node_.parent();
  Walk::Run(root, parent ? parent->sceneObject().activeInHierarchy_ : true, activationChanges_);
  const size_t last = activationChanges_.size();
  for (size_t k = first; k < last; ++k) {
    const auto [obj, nowActive] = activationChanges_[k];
    if (obj->destroyed()) continue;
    for (size_t i = 0; i < obj->components_.size(); ++i) {
      Component& c = *obj->components_[i];
      if (c.destroyed()) continue;
      if (nowActive) {
        if (buildDepth_ > 0 && !c.awoken_) {
          awakeQueue_.push_back(&c);
        } else if (obj->activeInHierarchy_) {
          Activate(c);
        }
      } else {
        Deactivate(c);
      }
    }
  }
}

void Engine::OnComponentEnabled(Component& c, bool enabled) {
  if (!c.awoken_ || !c.sceneObject().activeInHierarchy() || c.destroyed()) return;
  if (enabled) {
    if (!c.enableCalled_) {
      c.enableCalled_ = true;
      c.OnEnable();
    }
    QueueStart(c);
  } else if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.OnDisable();
  }
}

void Engine::ApplicationPause(bool paused) {
  for (auto& m : modules_) m->ApplicationPause(paused);
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c->destroyed() && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::CreateObject(std::string name, Scene* scene) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), scene ? *scene : *active_));
  return *objects_.back();
}

SceneObject& Engine::Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                                 Node* parent) {
  if (!factory_) throw std::logic_error("no content is loaded to instantiate \"" + templateName + "\" from");
  BeginBuild();
  try {
    SceneObject& made = factory_->BuildTemplate(*this, templateName, *active_, parent, position, rotation);
    EndBuild();
    return made;
  } catch (...) {
    --buildDepth_;
    throw;
  }
}

void Engine::MarkDestroyed(SceneObject& object) {
  if (object.destroyed()) return;
  object.MarkDestroyed();
  destroyedObjects_.push_back(&object);
  for (auto& c : object.components_) {
    if (!c->destroyed()) {
      c->MarkDestroyed();
      routines_.StopAll(*c);
    }
  }
  for (Node* child : object.node_.children()) MarkDestroyed(child->sceneObject());
}

void Engine::Destroy(SceneObject& object) { MarkDestroyed(object); }

void Engine::Destroy(Component& component) {
  if (component.destroyed()) return;
  component.MarkDestroyed();
  routines_.StopAll(component);
  destroyedComponents_.push_back(&component);
}

void Engine::MoveToKeepAlive(SceneObject& object) { object.node_.root().sceneObject().AssignScene(*keepAlive_); }

SceneObject* Engine::FindObject(const std::string& name) const {
  for (const auto& o : objects_) {
    if (!o->destroyed() && o->activeInHierarchy() && o->name() == name) return o.get();
  }
  return nullptr;
}

void Engine::GetRootObjects(const Scene& scene, std::vector<SceneObject*>& out) const {
  for (const auto& o : objects_) {
    if (!o->destroyed() && &o->scene() == &scene && !o->node().parent()) out.push_back(o.get());
  }
}

// OnDisable and OnDestroy of everything destroyed since the last call. What those
// hooks destroy goes in a later round, so nothing misses its own OnDestroy. Nothing
// is freed here: code still running with a destroyed object this frame stays safe.
void Engine::RunDestroyHooks() {
  // The lists trade places with the engine's spare ones and keep their room, so a
  // frame that destroys something (a coin picked up) allocates nothing for it.
  std::vector<SceneObject*> objects = std::move(spareObjects_);
  std::vector<Component*> queued = std::move(spareQueued_);
  std::vector<Component*> comps = std::move(spareHooked_);
  while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
    objects.clear();
    objects.swap(destroyedObjects_);
    queued.clear();
    queued.swap(destroyedComponents_);
    comps.clear();
    for (SceneObject* o : objects) {
      o->tornDown_ = true;
      doomedObjects_.push_back(o);
    }
    auto take = [this, &comps](Component* c) {
      if (c->tornDown_) return;
      c->tornDown_ = true;
      comps.push_back(c);
      doomedComponents_.push_back(c);
    };
    for (Component* c : queued) take(c);
    for (SceneObject* o : objects) {
      for (auto& c : o->components_) take(c.get());
    }
    for (Component* c : comps) {
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      routines_.StopAll(*c);
    }
  }
  objects.clear();
  queued.clear();
  comps.clear();
  spareObjects_ = std::move(objects);
  spareQueued_ = std::move(queued);
  spareHooked_ = std::move(comps);
}

// Frees what RunDestroyHooks has seen off. A child put under one of those objects
// after it was destroyed is destroyed now and goes through the hooks next.
void Engine::FreeDestroyed() {
  auto isTornDown = [](Component* c) { return c->tornDown_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), isTornDown), components_.end());
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), isTornDown), startQueue_.end());
  for (Component* c : doomedComponents_) {
    SceneObject& owner = *c->owner_;
    if (owner.tornDown_) continue;  // freed with its object below
    auto& list = owner.components_;
    list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
  }
  for (SceneObject* o : doomedObjects_) {
    // Unhook from a parent that stays (for now); parents freed here go anyway.
    Node* parent = o->node_.parent();
    if (parent && !parent->sceneObject().tornDown_) o->node_.SetParent(nullptr, false);
    // A copy: the children leave the list as they are unhooked.
    orphans_.assign(o->node_.children().begin(), o->node_.children().end());
    for (Node* child : orphans_) {
      SceneObject& c = child->sceneObject();
      if (c.tornDown_) continue;
      MarkDestroyed(c);
      child->SetParent(nullptr, false);
    }
  }
  doomedComponents_.clear();
  doomedObjects_.clear();
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->tornDown_; }),
                 objects_.end());
}

void Engine::TearDown() {
  auto pending = [this] {
    return !destroyedObjects_.empty() || !destroyedComponents_.empty() || !doomedObjects_.empty() ||
           !doomedComponents_.empty();
  };
  if (!pending()) return;
  while (pending()) {
    RunDestroyHooks();
    FreeDestroyed();
  }
  // Scenes that were unloaded and hold nothing any more go away.
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                               [this](const auto& s) {
                                 if (s->loaded_ || s.get() == active_) return false;
                                 for (const auto& o : objects_)
                                   if (&o->scene() == s.get()) return false;
                                 return true;
                               }),
                scenes_.end());
}

void Engine::BuildAndDiscard(const std::function<void(Scene&)>& build) {
  scenes_.push_back(std::make_unique<Scene>("", nextSceneHandle_++));
  Scene& scratch = *scenes_.back();
  scratch.loaded_ = false;
  auto discard = [&] {
    for (auto& o : objects_) {
      if (&o->scene() == &scratch) MarkDestroyed(*o);
    }
  };
  BeginBuild();
  try {
    build(scratch);
  } catch (...) {
    discard();
    --buildDepth_;
    FlushAwakes();
    TearDown();
    throw;
  }
  discard();
  EndBuild();
  TearDown();
}

// ---------------------------------------------------------------- scenes

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) {
    if (s->loaded_) out.push_back(s.get());
  }
  return out;
}

Scene* Engine::GetSceneByName(const std::string& name) const {
  for (const auto& s : scenes_) {
    if (s->loaded_ && s->name() == name) return s.get();
  }
  return nullptr;
}

void Engine::Boot(const std::string& sceneName) {
  loadRequests_.push_back({sceneName, LoadSceneMode::Single});
  ProcessLoads();
  TearDown();
}

void Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (factory_ && !factory_->HasScene(name)) {
    throw std::runtime_error("scene \"" + name + "\" does not exist in the content");
  }
  // A load asked for by a scene's own creation, or by the old scenes' OnDestroy, waits
  // for the next frame: a scene that loads a scene that loads it again must not keep
  // one frame from ending.
  std::vector<LoadRequest>& queue = changingScenes_ ? nextFrameLoads_ : loadRequests_;
  // A single-mode load replaces every scene: loads asked for before it and not yet
  // begun would only be built to be thrown away.
  if (mode == LoadSceneMode::Single) {
    const size_t begun = changingScenes_ ? 0 : loadCursor_;
    queue.erase(queue.begin() + static_cast<long>(begun), queue.end());
  }
  queue.push_back({name, mode});
}

void Engine::UnloadScenes() {
  for (auto& s : scenes_) {
    if (s.get() != keepAlive_) s->loaded_ = false;
  }
  // The hooks may make objects (a task host for a delay started in OnDestroy); they
  // land in the scene that is going and go with it.
  for (bool more = true; more;) {
    more = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      SceneObject& o = *objects_[i];
      if (o.destroyed() || &o.scene() == keepAlive_) continue;
      MarkDestroyed(o);
      more = true;
    }
    RunDestroyHooks();
  }
}

void Engine::ProcessLoads() {
  struct Building {
    bool& flag;
    explicit Building(bool& f) : flag(f) { flag = true; }
    ~Building() { flag = false; }
  };
  // Also when a load throws: what has begun is gone, and what waited is next.
  struct Done {
    Engine& e;
    ~Done() {
      e.loadRequests_.erase(e.loadRequests_.begin(), e.loadRequests_.begin() + static_cast<long>(e.loadCursor_));
      e.loadCursor_ = 0;
      e.loadRequests_.insert(e.loadRequests_.end(), e.nextFrameLoads_.begin(), e.nextFrameLoads_.end());
      e.nextFrameLoads_.clear();
    }
  };
  const Done done{*this};
  // A scene-loaded handler's own loads complete in this pass too.
  for (loadCursor_ = 0; loadCursor_ < loadRequests_.size();) {
    const LoadRequest request = loadRequests_[loadCursor_++];
    if (!factory_) throw std::logic_error("no content is loaded to load scene \"" + request.name + "\" from");
    Scene* built = nullptr;
    {
      const Building building(changingScenes_);
      if (request.mode == LoadSceneMode::Single) UnloadScenes();
      scenes_.push_back(std::make_unique<Scene>(request.name, nextSceneHandle_++));
      built = scenes_.back().get();
      if (request.mode == LoadSceneMode::Single) active_ = built;
      BeginBuild();
      try {
        factory_->BuildScene(*this, request.name, *built);
      } catch (...) {
        --buildDepth_;
        throw;
      }
      EndBuild();
    }
    sceneLoaded.Invoke(*built, request.mode);
  }
}

}  // namespace engine
