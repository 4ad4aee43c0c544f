#pragma once
// Builds a place from its data: every solid a static collider (the navmesh's source) and a static
// renderer (merged into a few draws per material), the props and buildings as object trees, the
// sun and the sky, and the spawn points, anchors and waypoint paths as named empty objects that
// level records and fighters find by name.

#include "content/EnvironmentData.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Layers.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace content {

// What the navmesh is baked from: the static world and the props standing on it (not water).
inline constexpr uint32_t kNavSourceLayers = engine::LayerBit(kStaticWorldLayer) | engine::LayerBit(kPropLayer);

// The objects a place is built of, by name under its root "Environment".
inline constexpr std::string_view kSpawnObjectNames[] = {"PlayerSpawn", "FriendStart", "EnemyStart"};

// The agent the places are baked for: a soldier 1.8 m tall and 0.3 m round (so that he fits
// through a 1 m door), who steps 0.4 m.
engine::NavBakeSettings EnvironmentNavSettings();

// The walls (segments around the openings), storey floors and roof of a building, in the
// building's own frame (origin on the ground at its centre), painted with its materials.
std::vector<EnvironmentPrimitive> BuildingPieces(const EnvironmentBuilding& building);

// Builds the place into `scene` and returns its root, named "Environment".
engine::SceneObject* BuildEnvironment(engine::Scene& scene, const EnvironmentData& env);

// A scene build's form: builds the place now, then reads its navmesh from `cacheFolder` (by
// content hash) or bakes it there on the build's worker step.
std::shared_ptr<engine::NavBakeJob> AddEnvironment(engine::SceneBuild& build, const EnvironmentData& env,
                                                   std::filesystem::path cacheFolder);

} // namespace content
