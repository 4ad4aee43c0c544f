/*
 * Loads controllers by name and drives the animators once a frame. Animators enter and leave the
 * list through Add and Remove as they activate and deactivate, and Animate hands each the one
 * scratch buffer set owned here.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/AnimationScratch.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Assets.h"

namespace engine {

std::filesystem::path DefaultAnimatorFolder() {
  const AssetLocation assets = Assets();
  if (!assets) log::Error("animators: {}", assets.problem);
  return assets ? assets.folder / "animators" : std::filesystem::path();
}

AnimationSystem::AnimationSystem() : scratch_(std::make_unique<AnimationScratch>()) {}

// Delegates first so that the scratch exists here too.
AnimationSystem::AnimationSystem(const std::filesystem::path& folder) : AnimationSystem() {
  AnimatorLibrary library = LoadAnimatorFolder(folder);
  controllers_ = std::move(library.controllers);
  problems_ = std::move(library.problems);
  for (const std::string& problem : problems_) log::Error("{}", problem);
}

// Defined here, where AnimationScratch is a complete type, as the unique_ptr needs it to delete
// the object.
AnimationSystem::~AnimationSystem() = default;

std::shared_ptr<const AnimatorController> AnimationSystem::Controller(std::string_view name) const {
  auto it = controllers_.find(name);
  if (it != controllers_.end()) return it->second;
  log::Error("no animator controller \"{}\" (loaded: {})", name, controllers_.size());
  return nullptr;
}

void AnimationSystem::Add(Animator& animator) { animators_.Add(&animator); }
void AnimationSystem::Remove(Animator& animator) { animators_.Remove(&animator); }

void AnimationSystem::Animate(Engine& engine) {
  const Time& time = engine.time();
  animators_.ForEach([&](Component& c) {
    // The cast holds because Add, which takes an Animator, is what fills this list.
    auto& animator = static_cast<Animator&>(c);
    animator.Update(animator.updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime,
                    *scratch_);
  });
}

} // namespace engine
