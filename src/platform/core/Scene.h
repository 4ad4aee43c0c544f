#pragma once
// Scenes: a tree of scene objects built by a registered builder, loaded by name or build index,
// at once or in the background with progress and held activation.

#include "platform/core/SceneObject.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class Scene {
public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }
  // Running scenes drive their components; a scene still being built does not yet.
  bool running() const { return running_; }

  // Creates a root object in this scene.
  SceneObject* CreateObject(std::string name);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

private:
  friend class Engine;
  friend class SceneObject;
  std::unique_ptr<SceneObject> DetachRoot(SceneObject* root);
  void AdoptRoot(std::unique_ptr<SceneObject> root);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool running_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

// Handed to a scene builder: the scene under construction, and the later steps of the build.
// A background load runs one step per frame; loading at once runs them all in a row.
class SceneBuild {
public:
  explicit SceneBuild(Scene& scene) : scene_(scene) {}
  Scene& scene() const { return scene_; }
  // A further step on the main thread.
  void Then(std::function<void(Scene&)> step) { steps_.push_back({std::move(step), {}}); }
  // Heavy work (a navigation bake, say) for a worker thread; `finish` then runs on the main thread.
  void OnWorker(std::function<void()> work, std::function<void(Scene&)> finish = {}) {
    steps_.push_back({std::move(finish), std::move(work)});
  }
  // Gives up the build (bad data, say): no later step runs, the scene is dropped and the one
  // running stays. Each reason is one line for the log and for whoever started the load.
  void Refuse(std::vector<std::string> reasons) { refusal_ = std::move(reasons); }
  bool refused() const { return !refusal_.empty(); }

private:
  friend class SceneLoad;
  struct Step {
    std::function<void(Scene&)> main;
    std::function<void()> worker;
  };
  Scene& scene_;
  std::vector<Step> steps_;
  std::vector<std::string> refusal_;
};

using SceneBuilder = std::function<void(SceneBuild&)>;

// A load under way. `progress` rises from 0 to 0.9 while building and stays there until
// activation is allowed; it reads 1 and `isDone` true once the scene has taken over.
class SceneLoad {
public:
  SceneLoad(std::unique_ptr<Scene> scene, const SceneBuilder& builder);
  ~SceneLoad();
  float progress() const { return done_ ? 1.f : 0.9f * Built(); }
  bool isDone() const { return done_; }
  // A refused load never takes over: `isDone` stays false and these say why (empty otherwise).
  const std::vector<std::string>& refusal() const { return refusal_; }
  bool refused() const { return !refusal_.empty(); }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_ ? scene_->name() : takenName_; }

private:
  friend class Engine;
  float Built() const;
  // Runs the next step (or checks the worker); true once every step has run or the build was refused.
  bool Advance();
  bool BuildAll(); // false when refused
  std::unique_ptr<Scene> TakeScene();

  std::unique_ptr<Scene> scene_;
  std::unique_ptr<SceneBuild> build_;
  size_t next_ = 0;
  size_t total_ = 1;
  std::future<void> worker_;
  bool done_ = false;
  std::string takenName_;
  std::vector<std::string> refusal_;
};

// Scenes by name and build index (the order they are registered in).
class SceneRegistry {
public:
  int Register(std::string name, SceneBuilder builder);
  int IndexOf(std::string_view name) const;
  const std::string& NameOf(int buildIndex) const;
  const SceneBuilder* Find(int buildIndex) const;
  int Count() const { return static_cast<int>(entries_.size()); }

private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<Entry> entries_;
};

} // namespace engine
