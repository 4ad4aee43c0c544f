#pragma once
// Animators in a headless engine: controllers from JSON text, and clips that show on a part's
// position which state plays and how far into it.

#include "support/HeadlessEngine.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorLoader.h"

#include <fmt/format.h>

#include <memory>
#include <string>

namespace anim_testing {

// A clip holding the object's x offset at `x`.
inline std::string HoldX(std::string_view name, float x, float length = 1, bool loop = true) {
  return fmt::format(
      R"({{"name": "{}", "length": {}, "loop": {}, "tracks": [{{"path": "", "keys": [{{"time": 0, "position": [{}, 0, 0]}}]}}]}})",
      name, length, loop, x);
}
// A clip whose x offset is its own time: x reads how far into the clip the state is.
inline std::string RampX(std::string_view name, float length = 1, bool loop = false, std::string_view events = "") {
  return fmt::format(
      R"({{"name": "{}", "length": {}, "loop": {}, "tracks": [{{"path": "", "keys": [{{"time": 0, "position": [0, 0, 0]}}, {{"time": {}, "position": [{}, 0, 0]}}]}}]{}}})",
      name, length, loop, length, length, events.empty() ? "" : fmt::format(R"(, "events": [{}])", events));
}

class AnimFixture : public testing_support::HeadlessEngine {
protected:
  engine::AnimationSystem& anims = engine.AddSystem<engine::AnimationSystem>();

  // The controller in `json` (as the file animators/test.json); the test fails on any problem.
  static std::shared_ptr<const engine::AnimatorController> Load(const std::string& json) {
    engine::AnimatorLibrary library = engine::ReadAnimators({}, {{"animators/test.json", json}});
    for (const auto& p : library.problems) ADD_FAILURE() << p;
    auto it = library.controllers.find("test");
    return it == library.controllers.end() ? nullptr : it->second;
  }
  // An active object playing `json`.
  engine::Animator* Play(const std::string& json, const char* name = "Model") {
    animated = Make(name);
    auto* a = animated->AddComponent<engine::Animator>();
    a->SetController(Load(json));
    return a;
  }
  float X() const { return animated->transform.localPosition().x; }
  std::string State(engine::Animator* a, int layer = 0) const {
    return std::string(a->GetCurrentStateInfo(layer).name);
  }
  double Now() const { return engine.time().time; }

  engine::SceneObject* animated = nullptr;
};

} // namespace anim_testing
