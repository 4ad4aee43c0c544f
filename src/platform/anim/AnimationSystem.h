#pragma once
// AnimationSystem: updates every active Animator once a frame in the animation moment (after OnFrame
// and the due sequences, before OnLateFrame), in creation order, and holds the controllers loaded
// from the animators folder (engine.AddSystem<AnimationSystem>(DefaultAnimatorFolder())).

#include "platform/anim/AnimatorController.h"
#include "platform/core/MomentList.h"
#include "platform/core/System.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;
struct AnimationScratch;

// The animators folder of this run's assets (engine::Assets()), or empty when none was found.
std::filesystem::path DefaultAnimatorFolder();

class AnimationSystem final : public System {
public:
  AnimationSystem(); // no controllers: tests and tools hand animators their own
  // Loads every controller of `folder`; files with problems are refused and their problems logged.
  explicit AnimationSystem(const std::filesystem::path& folder);
  ~AnimationSystem() override;

  // The loaded controller of that name (the file name without ".json"); null, logged, if none.
  std::shared_ptr<const AnimatorController> Controller(std::string_view name) const;
  const std::vector<std::string>& loadProblems() const { return problems_; }
  size_t animatorCount() const { return animators_.size(); }

  // Updates every active animator by this frame's time.
  void Animate(Engine& engine) override;
  FrameWork frameWork() const override { return FrameWork::Animation; }

private:
  friend class Animator;
  void Add(Animator& animator);
  void Remove(Animator& animator);

  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
  std::vector<std::string> problems_;
  MomentList animators_;
  std::unique_ptr<AnimationScratch> scratch_;
};

} // namespace engine
