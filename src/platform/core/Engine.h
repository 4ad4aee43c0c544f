#pragma once
// Engine: owns the scenes, the clocks, the scheduler and the systems, and runs the frame order.

#include "platform/core/FrameTiming.h"
#include "platform/core/MomentList.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/System.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

struct EngineOptions {
  uint32_t seed = 0;
};

class Engine {
public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running now (there is one at a time).
  static Engine* current();

  // Runs one frame of the frame order; `realSeconds` is the frame's real duration.
  void RunFrame(float realSeconds);
  void RunFrames(int count, float realSeconds) {
    for (int i = 0; i < count; ++i) RunFrame(realSeconds);
  }
  // Asks the app's loop to end after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Where the frames' time goes, by kind of work; the last whole frame's split.
  FrameTiming& frameTiming() { return timing_; }
  const FrameTiming& frameTiming() const { return timing_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  SequenceScheduler& sequences() { return sequences_; }
  TemplateRegistry& templates() { return templates_; }
  SceneRegistry& scenes() { return scenes_; }

  // Systems, looked up by type. The game installs its systems in one place, in phase order
  // (engine::InstallSystems); every phase walks them in install order, and they shut down in
  // reverse. A second system of a type already installed is a set-up fault (logged, then abort).
  template <typename T, typename... Args> T& AddSystem(Args&&... args);
  // The system of type T, or nullptr.
  template <typename T> T* GetSystem() const;
  // The system of type T; none installed is a set-up fault (logged, then abort).
  template <typename T> T& RequireSystem() const;
  // The running engine's system of type T, for the game's lookups (Prefs(), Device(), ...); no
  // running engine, or no such system, is a set-up fault (logged, then abort).
  template <typename T> static T& CurrentSystem();
  // The installed systems, in install order.
  size_t systemCount() const { return systems_.size(); }
  const System& SystemAt(size_t index) const { return *systems_.at(index).second; }

  // Objects.
  SceneObject* CreateObject(std::string name); // a root of the active scene
  // Builds a fresh copy of `t` at this pose, under `parent` or as a root of the active scene.
  SceneObject* Spawn(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                     Transform* parent = nullptr);
  SceneObject* Spawn(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation,
                     Transform* parent = nullptr);
  // Destroyed at the end of this frame (or after `delay` scaled seconds), with its subtree.
  void Destroy(SceneObject* object, float delay = 0);
  void Destroy(Component* component);
  // Survives scene loads (the object becomes a root of the persistent scene).
  void MarkPersistent(SceneObject* object);

  // Lookup in the running scenes: active objects only unless asked.
  template <typename T> T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  void FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  SceneObject* Find(std::string_view name) const;

  // Scenes. A load takes over at the end of the frame; a background one builds a step a frame.
  Scene& activeScene() { return *active_; }
  const Scene& activeScene() const { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
  // The reasons of the last load a builder refused (empty while none was): the scene that ran
  // before it keeps running. LoadScene returns false for a refused build.
  const std::vector<std::string>& lastRefusal() const { return lastRefusal_; }

private:
  friend class Component;
  friend class SceneObject;
  friend class Scene;

  struct DelayedDestroy {
    double due;
    ObjectId id;
    SceneObject* object;
  };

  // Lifecycle plumbing used by SceneObject and Component.
  void Register(Component& c, uint8_t moments);
  void RefreshActive(SceneObject& object);
  void RefreshComponent(Component& c);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void MarkDestroyed(SceneObject& object);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& c);

  // Frame phases.
  void RunPendingStarts();
  void RunPhysicsSteps();
  void RunDelayedDestroys();
  void FlushDestroyed();
  void AdvanceLoads();
  void DropRefusedLoad();
  void SwitchTo(std::unique_ptr<Scene> scene);

  std::shared_ptr<SceneLoad> StartLoad(int buildIndex);
  // Systems are installed before the first frame; one added during a walk anyway waits for the
  // next walk (by index, up to the count at the start, so the walk stays valid). Each system's
  // turn is timed as its kind of work; the walk ends as Other work.
  template <typename Fn> void ForEachSystem(Fn&& fn) {
    for (size_t i = 0, n = systems_.size(); i < n; ++i) {
      System& sys = *systems_[i].second;
      timing_.Switch(sys.frameWork());
      fn(sys);
    }
    timing_.Switch(FrameWork::Other);
  }
  template <typename Fn> void ForEachSystemReversed(Fn&& fn) {
    for (size_t i = systems_.size(); i-- > 0;) fn(*systems_[i].second);
  }
  [[noreturn]] static void SystemFault(const std::type_info& type, const char* problem);
  template <typename Fn> void ForEachRunningObject(Fn&& fn, bool includeInactive) const;

  Time time_;
  FrameTiming timing_;
  Random random_;
  SequenceScheduler sequences_{time_};
  TemplateRegistry templates_;
  SceneRegistry scenes_;
  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;

  std::unique_ptr<Scene> persistent_, active_, construction_;
  std::shared_ptr<SceneLoad> pendingLoad_;
  std::vector<std::string> lastRefusal_;
  MomentList frameList_, lateList_, physicsList_;
  std::vector<std::pair<ObjectId, Component*>> pendingStarts_, startsScratch_;
  std::vector<std::pair<ObjectId, SceneObject*>> destroyQueue_;
  std::vector<std::pair<ObjectId, Component*>> destroyComponentQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<SceneObject*> destroyScratch_;
  uint64_t nextSerial_ = 1;
  double physicsAccumulator_ = 0;
  bool quitRequested_ = false;
  Engine* previous_; // the engine that was current before this one
};

template <typename T, typename... Args> T& Engine::AddSystem(Args&&... args) {
  if (GetSystem<T>()) SystemFault(typeid(T), "is installed twice");
  auto sys = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *sys;
  systems_.emplace_back(std::type_index(typeid(T)), std::move(sys));
  return ref;
}

template <typename T> T* Engine::GetSystem() const {
  for (auto& [type, sys] : systems_)
    if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
  return nullptr;
}

template <typename T> T& Engine::RequireSystem() const {
  if (T* system = GetSystem<T>()) return *system;
  SystemFault(typeid(T), "is not installed");
}

template <typename T> T& Engine::CurrentSystem() {
  if (Engine* engine = current()) return engine->RequireSystem<T>();
  SystemFault(typeid(T), "was looked up with no engine running");
}

template <typename Fn> void Engine::ForEachRunningObject(Fn&& fn, bool includeInactive) const {
  // Depth first, parents before children; stops when fn returns true.
  auto walk = [&](auto& self, SceneObject& o) -> bool {
    if (o.isDestroyed() || (!includeInactive && !o.activeSelf())) return false;
    if (fn(o)) return true;
    for (auto& child : o.children_)
      if (self(self, *child)) return true;
    return false;
  };
  for (const Scene* s : {active_.get(), persistent_.get()})
    for (auto& root : s->roots_)
      if (walk(walk, *root)) return;
}

template <typename T> T* Engine::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachRunningObject([&](SceneObject& o) { return (found = o.GetComponent<T>()) != nullptr; }, includeInactive);
  return found;
}

template <typename T> void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  ForEachRunningObject(
      [&](SceneObject& o) {
        o.GetComponents<T>(out);
        return false;
      },
      includeInactive);
}

} // namespace engine
