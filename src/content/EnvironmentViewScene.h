#pragma once
// The place viewer (`outpost --environment NAME`): one place, its light, its navmesh and a camera
// touring its viewpoints, with nothing else in the scene.

#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kEnvironmentViewScene = "EnvironmentView";

// Registers the viewer's scene for the place `name` (adding the physics and navigation systems
// when the engine has none); its navmesh is cached in `cacheFolder`.
void RegisterEnvironmentView(engine::Engine& engine, std::string name, std::filesystem::path cacheFolder);

} // namespace content
