#pragma once
// A headless engine with physics and navigation, and places loaded into it the way the game
// loads them: a scene build that builds the place and bakes (or reads) its navmesh.

#include "content/EnvironmentBuilder.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/HeadlessEngine.h"

#include <fmt/format.h>

#include <string>

namespace testing_support {

// A place small enough to bake in a blink: a 24 m floor and, unless moved, a block in the middle.
inline constexpr const char* kSmallCommon = R"({
  "materials": [{"name": "sand", "texture": "sand"}, {"name": "wood", "colour": [0.5, 0.3, 0.2]}],
  "props": [{"name": "crate", "layer": 0, "parts": [{"pos": [0, 0.5, 0], "size": [1, 1, 1], "material": "wood"}]}]
})";

inline std::string SmallPlace(float blockX = 0) {
  return fmt::format(R"({{
  "name": "small",
  "playArea": {{"min": [-11, -11], "max": [11, 11]}},
  "primitives": [
    {{"pos": [0, -0.5, 0], "size": [24, 1, 24], "material": "sand"}},
    {{"pos": [{}, 2, 0], "size": [4, 4, 4], "material": "sand"}}
  ],
  "props": [{{"prop": "crate", "pos": [6, 0, 6]}}],
  "spawns": [{{"team": "player", "pos": [-8, 0, 0]}}, {{"team": "enemies", "pos": [8, 0, 0]}}]
}})",
                     blockX);
}

inline engine::data::Result<content::EnvironmentData> ParseEnvironment(std::string_view common,
                                                                       std::string_view place) {
  engine::data::Document c = engine::data::Document::Parse(common, "environments/common.json");
  engine::data::Document p = engine::data::Document::Parse(place, "environments/test.json");
  return content::LoadEnvironment(c, p);
}

class EnvironmentTest : public HeadlessEngine {
protected:
  engine::PhysicsWorld& physics = engine.AddSystem<engine::PhysicsWorld>();
  engine::NavSystem& nav = engine.AddSystem<engine::NavSystem>();

  // Loads the place as the active scene; false when the scene was refused or has no navmesh.
  bool Load(const content::EnvironmentData& env, const std::filesystem::path& cacheFolder) {
    const std::string name = fmt::format("Place{}", loads_++);
    engine.scenes().Register(
        name, [&](engine::SceneBuild& build) { job = content::AddEnvironment(build, env, cacheFolder); });
    if (!engine.LoadScene(name)) return false;
    Step(); // the built scene takes over at the end of the frame
    return nav.mesh() != nullptr;
  }

  // Whether the navmesh reaches from `a` to `b` (the path's end lies within `tolerance` of b).
  bool Reaches(const glm::vec3& a, const glm::vec3& b, float tolerance = 1.f) {
    std::vector<glm::vec3> corners;
    return nav.mesh() && nav.mesh()->FindPath(a, b, corners) && glm::distance(corners.back(), b) < tolerance;
  }

  std::shared_ptr<engine::NavBakeJob> job;

private:
  int loads_ = 0;
};

} // namespace testing_support
