#pragma once
// Engine: owns the scenes, the clocks, the scheduler and the systems, and runs the frame order.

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
  static Engine* Current();

  // Runs one frame of the frame order; `realSeconds` is the frame's real duration.
  void RunFrame(float realSeconds);
  void RunFrames(int count, float realSeconds) {
    for (int i = 0; i < count; ++i) RunFrame(realSeconds);
  }
  // Asks the app's loop to end after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  SequenceScheduler& sequences() { return sequences_; }
  TemplateRegistry& templates() { return templates_; }
  SceneRegistry& scenes() { return scenes_; }

  // Systems, looked up by type.
  template <typename T, typename... Args> T& AddSystem(Args&&... args);
  template <typename T> T* GetSystem() const;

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
  // By index: a system may be added while the systems are being walked (it joins this walk).
  template <typename Fn> void ForEachSystem(Fn&& fn) {
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i].second);
  }
  template <typename Fn> void ForEachRunningObject(Fn&& fn, bool includeInactive) const;

  Time time_;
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

template <typename Fn> void Engine::ForEachRunningObject(Fn&& fn, bool includeInactive) const {
  // Depth first, parents before children; stops when fn returns true.
  auto walk = [&](auto& self, SceneObject& o) -> bool {
    if (o.IsDestroyed() || (!includeInactive && !o.activeSelf())) return false;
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
  ForEachRunningObject([&](SceneObject& o) { o.GetComponents<T>(out); return false; }, includeInactive);
}

} // namespace engine
