#pragma once
// The places of the game as data: assets/environments/<name>.json lists the ground, walls and
// ramps as primitives, the props placed from the shared catalogue, the buildings (a footprint,
// storeys, doors and windows), the light, the spawn points, the named anchors and the waypoint
// paths. assets/environments/common.json holds what the places share: the materials (a texture
// recipe and a tint) and the composite props (crate, barrel, tent, truck, ...), defined once and
// placed many times. Everything refers to everything else by name; the loader resolves the names
// to indices and reports the ones that name nothing.

#include "platform/data/Document.h"
#include "platform/render/Sky.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace content {

// Physics layers of the places.
inline constexpr int kPropLayer = 0;         // props a shot can damage
inline constexpr int kStaticWorldLayer = 10; // blocks sight
inline constexpr int kWaterLayer = 18;       // tagged "Water"; a trigger volume

// One storey of a building, and the openings in its walls.
inline constexpr float kStoreyHeight = 3;
inline constexpr float kWallThickness = 0.25f;
inline constexpr glm::vec2 kDoorSize{1.0f, 2.1f};
inline constexpr glm::vec2 kWindowSize{1.0f, 1.2f};
inline constexpr float kWindowSill = 0.9f;

enum class EnvironmentShape { Box, Cylinder, Wedge };

// A material: a house texture recipe (tiled in metres) tinted by `colour`, or a plain colour.
struct EnvironmentMaterial {
  std::string name;
  std::string texture; // empty: the plain colour
  glm::vec3 colour{1};
};

// A solid of `size` centred at `pos`, tipped by `roll` degrees about its Z axis, then turned by
// `yaw` degrees about +Y. A wedge's top slopes up from its -Z edge to its +Z edge; a cylinder
// stands along Y, `size` its diameter x height x diameter (roll 90 lays it along X: a wheel, a
// pipe).
struct EnvironmentPrimitive {
  EnvironmentShape shape = EnvironmentShape::Box;
  glm::vec3 pos{0}, size{1};
  float yaw = 0, roll = 0;
  int layer = kStaticWorldLayer;
  std::string tag;
  int material = 0;  // into EnvironmentData::materials
  bool solid = true; // false: drawn only (a flag, a canopy edge), no collider
};

struct PropDefinition {
  std::string name;
  int layer = kStaticWorldLayer;           // every part's layer
  std::vector<EnvironmentPrimitive> parts; // relative to the prop's origin on the ground
};

struct PropPlacement {
  int prop = 0; // into EnvironmentData::props
  glm::vec3 pos{0};
  float yaw = 0;
};

enum class WallSide { North, South, East, West }; // +Z, -Z, +X, -X of the building
enum class RoofStyle { Flat, Gable };             // a gable's ridge runs along the width (X)

struct WallOpening {
  WallSide side = WallSide::South;
  float at = 0; // the opening's centre along the wall, from the wall's middle (metres)
  int storey = 0;
  bool door = true;
};

// A building of `storeys` floors on a footprint of `size` (width along X, depth along Z) whose
// ground-floor level is `pos`: walls of segments around its doors and windows, a floor between
// storeys and a roof.
struct EnvironmentBuilding {
  std::string name;
  glm::vec3 pos{0};
  glm::vec2 size{6, 6};
  float yaw = 0;
  int storeys = 1;
  int wall = 0, roof = 0; // materials
  RoofStyle roofStyle = RoofStyle::Flat;
  std::vector<WallOpening> openings;
};

struct EnvironmentPoint {
  std::string name;
  glm::vec3 pos{0};
  float yaw = 0;
};

enum class SpawnTeam { Player, Friends, Enemies };

struct EnvironmentSpawn {
  SpawnTeam team = SpawnTeam::Player;
  glm::vec3 pos{0};
  float yaw = 0;
};

// An ordered route ("TDMWaypoints", ...).
struct EnvironmentPath {
  std::string name;
  std::vector<glm::vec3> points;
};

// Where the viewing tour puts its camera.
struct EnvironmentView {
  glm::vec3 pos{0}, look{0};
};

struct EnvironmentData {
  std::string name;
  engine::Atmosphere atmosphere;
  glm::vec2 playMin{-60}, playMax{60}; // the playable area on the ground (X, Z)
  std::vector<EnvironmentMaterial> materials;
  std::vector<PropDefinition> props;
  std::vector<EnvironmentPrimitive> primitives;
  std::vector<PropPlacement> placements;
  std::vector<EnvironmentBuilding> buildings;
  std::vector<EnvironmentSpawn> spawns;
  std::vector<EnvironmentPoint> anchors;
  std::vector<EnvironmentPath> paths;
  std::vector<EnvironmentView> views;
};

// The shipped places, in the order the viewer lists them.
inline constexpr std::string_view kEnvironmentNames[] = {"desert", "village", "industrial", "arena"};

// Reads environments/common.json and environments/<name>.json. A name that is not a plain word
// (letters, digits, '-' and '_') is refused before any file is opened.
engine::data::Result<EnvironmentData> LoadEnvironment(std::string_view name);
// The same from documents already open (tests).
engine::data::Result<EnvironmentData> LoadEnvironment(engine::data::Document& common, engine::data::Document& place);

} // namespace content
