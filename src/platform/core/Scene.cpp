/*
 * Holds a scene's root objects, builds scenes step by step and looks up their builders. A
 * SceneLoad owns the scene under construction and a list of steps, and each Advance moves it on by
 * at most one step, sending worker parts to another thread where threads exist. The load ends when
 * the steps run out or a step refuses the build; TakeScene then hands over a finished scene.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Threads.h"

#include <algorithm>
#include <chrono>

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(std::string name) {
  roots_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject::NoteStructureChange();
  return roots_.back().get();
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == root; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

// Relabels the whole subtree with an explicit stack before taking ownership, since the object may
// come from another scene.
void Scene::AdoptRoot(std::unique_ptr<SceneObject> root) {
  std::vector<SceneObject*> stack{root.get()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = this;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  roots_.push_back(std::move(root));
}

SceneLoad::SceneLoad(std::unique_ptr<Scene> scene, const SceneBuilder& builder)
    : scene_(std::move(scene)), build_(std::make_unique<SceneBuild>(*scene_)) {
  // Step 0 is the builder itself; it may add the later steps.
  build_->steps_.push_back({[builder, this](Scene&) { builder(*build_); }, {}});
}

SceneLoad::~SceneLoad() {
  if (worker_.valid()) worker_.wait();
}

float SceneLoad::built() const {
  // The total grows when the builder adds steps: if step 0 adds three, the fraction reads 1/4
  // after it.
  const size_t total = std::max<size_t>(1, build_ ? build_->steps_.size() : 1);
  return static_cast<float>(std::min(next_, total)) / static_cast<float>(total);
}

bool SceneLoad::Advance() {
  if (refused()) return true;
  auto& steps = build_->steps_;
  if (next_ >= steps.size()) return true;
  // A worker step spans several calls: one launches it, later ones poll without blocking, and the
  // call that finds it ready goes on to its main part.
  if (worker_.valid()) {
    if (worker_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    // Empties the future, so the next step starts afresh, and rethrows anything the worker threw.
    worker_.get();
  } else if (steps[next_].worker) {
    if constexpr (kThreadsAvailable) {
      worker_ = std::async(std::launch::async, steps[next_].worker);
      return false;
    }
    steps[next_].worker(); // no threads: the step has this frame to itself
  }
  // Copy: the builder's step adds more steps and may grow the vector under us.
  auto main = steps[next_].main;
  if (main) main(*scene_);
  ++next_;
  if (build_->refused()) {
    refusal_ = std::move(build_->refusal_);
    return true;
  }
  return next_ >= build_->steps_.size();
}

bool SceneLoad::BuildAll() {
  while (!Advance())
    if (worker_.valid()) worker_.wait();
  return !refused();
}

std::unique_ptr<Scene> SceneLoad::TakeScene() {
  // Keep the name before the scene moves out; sceneName() falls back to it.
  takenName_ = scene_->name();
  done_ = true;
  return std::move(scene_);
}

int SceneRegistry::Register(std::string name, SceneBuilder builder) {
  entries_.push_back({std::move(name), std::move(builder)});
  return static_cast<int>(entries_.size()) - 1;
}

// The first match wins when a name is registered twice; -1 means unknown.
int SceneRegistry::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& SceneRegistry::NameOf(int buildIndex) const {
  static const std::string none;
  return buildIndex >= 0 && buildIndex < count() ? entries_[static_cast<size_t>(buildIndex)].name : none;
}

// The pointer leads into entries_, so a later Register may invalidate it.
const SceneBuilder* SceneRegistry::Find(int buildIndex) const {
  return buildIndex >= 0 && buildIndex < count() ? &entries_[static_cast<size_t>(buildIndex)].builder : nullptr;
}

} // namespace engine
