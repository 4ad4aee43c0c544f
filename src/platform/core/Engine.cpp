/*
 * Runs the game's frame and owns the life of its scenes, objects and components. RunFrame fixes
 * the order in which systems, component moments, physics, sequences, destruction and scene
 * switches happen. Changes in activity go through RefreshComponent, which compares the wanted
 * state with the current one and fires the callbacks for the difference. Destroy only marks and
 * queues, and FlushDestroyed frees near the end of the frame. Queues hold an id beside each
 * pointer, and the id must be checked before the pointer is used.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Singletons.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Engine* runningEngine = nullptr;
constexpr int kMaxStartRounds = 16;   // starts that create components that start, ...
constexpr int kMaxDestroyRounds = 16; // destroy callbacks that destroy more, ...
constexpr int kMaxPhysicsStepsPerFrame = 8;
} // namespace

Engine* Engine::current() { return runningEngine; }

// The engine that was current is remembered before this one takes its place, and the destructor
// puts it back. The construction scene is not marked running, so components built there get no
// callbacks until their object moves to a running scene.
Engine::Engine(EngineOptions options) : random_(options.seed), previous_(runningEngine) {
  if (runningEngine) log::Warn("a second engine was created while one is running; the new one is current");
  runningEngine = this;
  persistent_ = std::make_unique<Scene>(*this, "Persistent", -1);
  persistent_->running_ = true;
  active_ = std::make_unique<Scene>(*this, "Empty", -1);
  active_->running_ = true;
  construction_ = std::make_unique<Scene>(*this, "Construction", -1);
}

Engine::~Engine() {
  // Scenes go first, while the systems their components leave are still there; then the
  // systems shut down in reverse of their install order, so each can rely on the ones installed
  // before it (the store, installed first, drains its queue after every other system is done).
  pendingLoad_.reset();
  for (Scene* s : {active_.get(), persistent_.get()})
    while (!s->roots_.empty()) DestroyNow(*s->roots_.back());
  ForEachSystemReversed([&](System& sys) { sys.Shutdown(*this); });
  Singletons::ResetAll();
  while (!systems_.empty()) systems_.pop_back();
  if (runningEngine == this) runningEngine = previous_;
}

void Engine::SystemFault(const std::type_info& type, const char* problem) {
  log::Fatal("engine: system {} {}; engine::InstallSystems installs every system the game runs, once, "
             "and a test that wants a single system adds it with AddSystem",
             log::TypeName(type), problem);
}

// ---- Frame order ----------------------------------------------------------------------------

void Engine::RunFrame(float realSeconds) {
  // A NaN, infinite or negative duration becomes a frame of zero length, which keeps the running
  // clocks finite and moving forward only.
  realSeconds = std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0.f;
  time_.frameCount++;
  time_.unscaledDeltaTime = realSeconds;
  time_.realtimeSinceStartup += realSeconds;
  // The cap applies before the scale: with a maximum of 0.1, a 0.5 s hitch at scale 0.5 advances
  // the game by 0.05. The unscaled clocks above keep the full 0.5.
  time_.deltaTime = std::min(realSeconds, time_.maximumDeltaTime) * std::max(0.f, time_.timeScale);
  // Moves a fifth of the way to the new value each frame: from 0.016 with a frame of 0.026 it
  // becomes 0.018.
  time_.smoothDeltaTime += (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
  time_.time += time_.deltaTime;
  time_.timeSinceLevelLoad += time_.deltaTime;
  timing_.BeginFrame();

  // Input.
  ForEachSystem([&](System& sys) { sys.Input(*this); });
  // Components that became active since the last frame get OnFirstFrame before anything else.
  RunPendingStarts();
  // Physics steps that are due: callbacks, the world step with its events, sequences waiting on it.
  RunPhysicsSteps();
  // Per-frame moment.
  RunPendingStarts();
  // A component activated during this loop has not had OnFirstFrame yet, so the started_ test
  // holds back its OnFrame and OnLateFrame until the next frame. The starts were run a second time
  // above for those that physics callbacks activated.
  frameList_.ForEach([](Component& c) {
    if (c.started_ && !c.destroyed_) c.OnFrame();
  });
  // Sequences and scheduled calls that are due.
  sequences_.RunDue();
  // Animation poses, so the late frame sees them.
  ForEachSystem([&](System& sys) { sys.Animate(*this); });
  // After every per-frame update.
  lateList_.ForEach([](Component& c) {
    if (c.started_ && !c.destroyed_) c.OnLateFrame();
  });
  // Rendering.
  ForEachSystem([&](System& sys) { sys.Render(*this); });
  // Sequences waiting for the end of the frame.
  sequences_.RunEndOfFrame();
  // Deferred destruction.
  RunDelayedDestroys();
  // Comes after the delayed destroys so that those falling due are freed this frame, and before
  // the scene switch.
  FlushDestroyed();
  ForEachSystem([&](System& sys) { sys.EndOfFrame(*this); });
  // Scene switch, if one is ready.
  AdvanceLoads();
  timing_.EndFrame();
}

void Engine::RunPendingStarts() {
  for (int round = 0; round < kMaxStartRounds && !pendingStarts_.empty(); ++round) {
    // The swap gives callbacks an empty queue to add to, and the next round picks up what they
    // added. Whatever is left after the last round stays queued for the next call.
    startsScratch_.swap(pendingStarts_);
    for (auto [id, c] : startsScratch_) {
      // The component may have been freed since it was queued, so the id is tested before the
      // pointer is touched.
      if (!ObjectDB::IsAlive(id)) continue;
      // Cleared before the skip below, or a component that is inactive now could not be queued
      // when it activates again.
      c->startQueued_ = false;
      if (c->started_ || !c->activeAndEnabled_ || c->destroyed_) continue; // queued again on activation
      c->started_ = true;
      c->OnFirstFrame();
    }
    startsScratch_.clear();
  }
  if (!pendingStarts_.empty())
    log::Error("components kept creating components in OnFirstFrame; {} wait for the next frame",
               pendingStarts_.size());
}

void Engine::RunPhysicsSteps() {
  const float step = time_.fixedDeltaTime;
  // Written as a negation so that a NaN step returns too; a zero step would never drain the
  // accumulator.
  if (!(step > 0)) return;
  physicsAccumulator_ += time_.deltaTime;
  int steps = 0;
  // Time left over carries to the next frame: a 0.05 s frame with a 0.02 step runs two steps and
  // keeps 0.01. The small tolerance stops rounding from delaying a step that is just due.
  while (physicsAccumulator_ >= step - 1e-7) {
    // Eight steps run at most; if a ninth is due, the remaining time is thrown away so that slow
    // physics cannot pile up more work each frame.
    if (++steps > kMaxPhysicsStepsPerFrame) {
      log::Warn("physics fell behind by {:.3f} s; dropping the backlog", physicsAccumulator_);
      physicsAccumulator_ = 0;
      break;
    }
    physicsAccumulator_ -= step;
    const float frameDelta = time_.deltaTime;
    // Callbacks and systems read the step as deltaTime during the step. The frame's own value is
    // back before the waiting sequences resume.
    time_.deltaTime = step;
    time_.inPhysicsStep = true;
    // The physics-step moment is timed as physics: it is where bodies are pushed and movers swept.
    timing_.Switch(FrameWork::Physics);
    physicsList_.ForEach([](Component& c) {
      if (c.started_ && !c.destroyed_) c.OnPhysicsStep();
    });
    ForEachSystem([&](System& sys) { sys.PhysicsStep(*this, step); });
    time_.inPhysicsStep = false;
    time_.deltaTime = frameDelta;
    sequences_.RunPhysicsStep();
  }
}

// ---- Lifecycle ------------------------------------------------------------------------------

void Engine::Register(Component& c, uint8_t moments) {
  // Registering on an object already active in a running scene calls OnCreate, and OnActivate if
  // enabled, before this returns.
  c.serial_ = nextSerial_++;
  c.moments_ = moments;
  RefreshComponent(c);
}

void Engine::RefreshComponent(Component& c) {
  SceneObject& o = *c.object_;
  // Being enabled is not part of this test, so a disabled component on an active object gets
  // OnCreate but not OnActivate.
  const bool live = o.scene_->running_ && !c.destroyed_ && o.activeInHierarchy();
  if (live && !c.created_) {
    // Set before the callback, so that a refresh from inside OnCreate does not call it again.
    c.created_ = true;
    c.OnCreate();
  }
  // OnCreate may have changed anything: look again.
  const bool active = o.scene_->running_ && !c.destroyed_ && c.enabled_ && o.activeInHierarchy();
  if (active && !c.activeAndEnabled_)
    ActivateComponent(c);
  else if (!active && c.activeAndEnabled_)
    DeactivateComponent(c);
}

void Engine::ActivateComponent(Component& c) {
  // The flag, the lists and the start queue are settled before OnActivate, so a callback that
  // disables its own component finds a state that can be undone. A moments_ value of 5 joins the
  // frame list (1) and the physics list (4).
  c.activeAndEnabled_ = true;
  if (c.moments_ & kMomentFrame) frameList_.Add(&c);
  if (c.moments_ & kMomentLateFrame) lateList_.Add(&c);
  if (c.moments_ & kMomentPhysics) physicsList_.Add(&c);
  // Turning a component off and on again before its first frame leaves a single queue entry.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStarts_.push_back({c.id_, &c});
  }
  c.OnActivate();
}

void Engine::DeactivateComponent(Component& c) {
  // A waiting start stays in the queue; RunPendingStarts skips it if the component is still
  // inactive by then.
  c.activeAndEnabled_ = false;
  if (c.moments_ & kMomentFrame) frameList_.Remove(&c);
  if (c.moments_ & kMomentLateFrame) lateList_.Remove(&c);
  if (c.moments_ & kMomentPhysics) physicsList_.Remove(&c);
  c.OnDeactivate();
}

void Engine::RefreshActive(SceneObject& object) {
  const bool inactive = !object.activeInHierarchy();
  // Index loops: callbacks may add components or children while we walk.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    RefreshComponent(c);
    // Only an inactive object stops sequences, not a merely disabled component. Scheduled calls
    // are another kind and carry on.
    if (inactive) sequences_.StopOwned(c, RoutineKind::Sequence);
  }
  for (size_t i = 0; i < object.children_.size(); ++i) RefreshActive(*object.children_[i]);
}

// ---- Objects --------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name) { return active_->CreateObject(std::move(name)); }

SceneObject* Engine::Spawn(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  if (!t) {
    log::Error("spawn of an empty template '{}'", t.name);
    return nullptr;
  }
  // Built where nothing runs yet, so its components wake up already in place.
  SceneObject* root = t.build(*construction_);
  if (!root) {
    log::Error("template '{}' built nothing", t.name);
    return nullptr;
  }
  // Placed while still in the construction scene, before any of its components can get a callback.
  root->transform.SetPositionAndRotation(position, rotation);
  std::unique_ptr<SceneObject> owned = construction_->DetachRoot(root);
  construction_->roots_.clear(); // a builder that made stray roots leaves nothing behind
  active_->AdoptRoot(std::move(owned));
  if (parent)
    root->Reparent(&parent->object(), true);
  else
    RefreshActive(*root);
  return root;
}

SceneObject* Engine::Spawn(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation,
                           Transform* parent) {
  return Spawn(templates_.Find(templateName), position, rotation, parent);
}

void Engine::Destroy(SceneObject* object, float delay) {
  if (!object || object->destroyed_) return;
  if (delay > 0) {
    // Due in scaled game time, so a time scale of zero holds it. The object is not marked and
    // lives normally until then.
    delayedDestroys_.push_back({time_.time + delay, object->id_, object});
    return;
  }
  // Marked now, with its subtree, so nothing of it gets another moment this frame.
  std::vector<SceneObject*>& stack = destroyScratch_;
  stack.assign(1, object);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    for (auto& c : o->components_) c->destroyed_ = true;
    for (auto& child : o->children_) stack.push_back(child.get());
  }
  SceneObject::NoteStructureChange();
  // Only the top object is queued, because DestroyNow gathers the subtree itself.
  destroyQueue_.push_back({object->id_, object});
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  // Marked at once so the frame loops skip it, but the memory stays until the queue is flushed,
  // which lets a component destroy itself from its own callback.
  component->destroyed_ = true;
  SceneObject::NoteStructureChange();
  destroyComponentQueue_.push_back({component->id_, component});
}

void Engine::MarkPersistent(SceneObject* object) {
  if (!object || &object->scene() == persistent_.get()) return;
  if (object->parent()) object->Reparent(nullptr, true); // only roots can be persistent
  // Ownership moves to the persistent scene, which SwitchTo does not empty, so the object outlives
  // scene changes.
  std::unique_ptr<SceneObject> owned = object->scene_->DetachRoot(object);
  if (owned) persistent_->AdoptRoot(std::move(owned));
}

void Engine::RunDelayedDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    auto& d = delayedDestroys_[i];
    if (!ObjectDB::IsAlive(d.id)) {
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    } else if (d.due <= time_.time) {
      // Copied out first because the erase invalidates d. The index stays put, as the next entry
      // slides into this place.
      SceneObject* o = d.object;
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
      Destroy(o);
    } else {
      ++i;
    }
  }
}

void Engine::FlushDestroyed() {
  for (int round = 0; round < kMaxDestroyRounds && !(destroyQueue_.empty() && destroyComponentQueue_.empty());
       ++round) {
    // The queues are emptied before any callback runs, so destroys requested by OnDestroy land in
    // a fresh queue and are handled in the next round. After the last round they wait for the next
    // flush.
    auto components = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto [id, c] : components)
      if (ObjectDB::IsAlive(id)) DestroyComponentNow(*c);
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto [id, o] : objects)
      if (ObjectDB::IsAlive(id)) DestroyNow(*o); // gone already when an ancestor went first
  }
}

void Engine::DestroyComponentNow(Component& c) {
  c.destroyed_ = true;
  // The order matters: deactivation leaves the moment lists, OnDestroy runs only if OnCreate did,
  // and the routines stop while their owner still exists. The erase below frees the component, so
  // c must not be used after it.
  if (c.activeAndEnabled_) DeactivateComponent(c);
  if (c.created_) c.OnDestroy();
  sequences_.StopOwned(c, RoutineKind::Sequence);
  sequences_.StopOwned(c, RoutineKind::ScheduledCall);
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it); // frees it; its handles read empty from here on
  SceneObject::NoteStructureChange();
}

void Engine::DestroyNow(SceneObject& object) {
  // Deactivate the whole subtree first, then OnDestroy everywhere, then free it in one go.
  std::vector<SceneObject*> subtree{&object};
  // The list grows while it is walked, which puts each parent ahead of its children.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (auto& child : subtree[i]->children_) subtree.push_back(child.get());
  for (SceneObject* o : subtree) {
    o->destroyed_ = true;
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      if (c->activeAndEnabled_) DeactivateComponent(*c);
    }
  }
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.created_) c.OnDestroy();
      sequences_.StopOwned(c, RoutineKind::Sequence);
      sequences_.StopOwned(c, RoutineKind::ScheduledCall);
    }
  // Taking ownership from the parent or scene first means the whole subtree is freed by the reset
  // below, after every callback has run.
  std::unique_ptr<SceneObject> owned =
      object.parent() ? object.parent()->DetachChild(&object) : object.scene_->DetachRoot(&object);
  owned.reset();
}

// ---- Lookup ---------------------------------------------------------------------------------

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  ForEachRunningObject([&](SceneObject& o) { return o.CompareTag(tag) ? (found = &o, true) : false; }, false);
  return found;
}

void Engine::FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  ForEachRunningObject(
      [&](SceneObject& o) {
        // Matches are appended; what the caller already had in the list stays.
        if (o.CompareTag(tag)) out.push_back(&o);
        return false;
      },
      false);
}

SceneObject* Engine::Find(std::string_view name) const {
  SceneObject* found = nullptr;
  ForEachRunningObject([&](SceneObject& o) { return o.name() == name ? (found = &o, true) : false; }, false);
  return found;
}

// ---- Scenes ---------------------------------------------------------------------------------

std::shared_ptr<SceneLoad> Engine::StartLoad(int buildIndex) {
  const SceneBuilder* builder = scenes_.Find(buildIndex);
  if (!builder) {
    log::Error("no scene with build index {}", buildIndex);
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(*this, scenes_.NameOf(buildIndex), buildIndex);
  // Replaces a load still pending. A caller may keep the old one, but AdvanceLoads no longer moves
  // it forward.
  pendingLoad_ = std::make_shared<SceneLoad>(std::move(scene), *builder);
  return pendingLoad_;
}

bool Engine::LoadScene(std::string_view name) {
  const int index = scenes_.IndexOf(name);
  if (index < 0) {
    log::Error("no scene named '{}'", name);
    return false;
  }
  return LoadScene(index);
}

bool Engine::LoadScene(int buildIndex) {
  // The current scene stays active after a successful call; the switch waits for AdvanceLoads, so
  // the rest of the frame still runs in the old scene.
  auto load = StartLoad(buildIndex);
  if (!load) return false;
  if (load->BuildAll()) return true; // at once: built now, takes over at the end of the frame
  DropRefusedLoad();
  return false;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string_view name) {
  const int index = scenes_.IndexOf(name);
  if (index < 0) {
    log::Error("no scene named '{}'", name);
    return nullptr;
  }
  return LoadSceneAsync(index);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int buildIndex) { return StartLoad(buildIndex); }

void Engine::AdvanceLoads() {
  if (!pendingLoad_) return;
  std::shared_ptr<SceneLoad> load = pendingLoad_;
  if (!load->Advance()) return;
  if (load->refused()) return DropRefusedLoad();
  // A finished load is held here, and asked again each frame, until the flag allows the switch.
  if (!load->allowSceneActivation) return;
  // Cleared before the switch, so a load requested by the new scene's first callbacks is kept as
  // the next one. The local pointer keeps this load alive meanwhile.
  pendingLoad_.reset();
  SwitchTo(load->TakeScene());
}

void Engine::DropRefusedLoad() {
  // The reasons are copied out before the load that holds them is dropped.
  lastRefusal_ = pendingLoad_->refusal();
  log::Error("scene '{}' not loaded:", pendingLoad_->sceneName());
  for (const std::string& reason : lastRefusal_) log::Error("  {}", reason);
  pendingLoad_.reset(); // its half-built scene goes with it; nothing in it ever ran
}

void Engine::SwitchTo(std::unique_ptr<Scene> scene) {
  ForEachSystem([&](System& sys) { sys.SceneUnloading(*this); });
  while (!active_->roots_.empty()) DestroyNow(*active_->roots_.back());
  // Runs destroys still queued, including those for persistent objects, while the old scene still
  // exists. Entries already freed above fail the id test.
  FlushDestroyed();
  active_ = std::move(scene);
  // Must be set before the refresh below, since RefreshComponent wakes nothing in a scene that is
  // not running.
  active_->running_ = true;
  time_.timeSinceLevelLoad = 0;
  for (size_t i = 0; i < active_->roots_.size(); ++i) RefreshActive(*active_->roots_[i]);
}

} // namespace engine
