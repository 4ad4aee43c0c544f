/*
 * Turns an EnvironmentData into scene objects under one root. Builder makes the root and the
 * materials first, because Place picks a primitive's material by its index. Loose primitives, prop
 * parts and building pieces all go through Place, which gives each one a scaled shared unit mesh
 * and, if solid, a collider. Buildings are first cut into plain primitives by BuildingPieces,
 * which works in the building's own frame and leaves position and yaw to the parent object.
 * AddEnvironment builds the geometry, then adds the navmesh bake. Indices are used unchecked, so
 * the data must come with its names already resolved.
 */
#include "content/EnvironmentBuilder.h"

#include "content/EnvironmentLight.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTexture.h"

#include <fmt/format.h>

namespace content {

namespace {
using engine::SceneObject;

constexpr float kFloorSlab = 0.2f;
constexpr float kRoofOverhang = 0.3f;
constexpr float kGablePitch = 0.35f; // rise over the half depth
// Pieces thinner than this in either direction are dropped, which also absorbs rounding where an
// opening meets the end of a wall.
constexpr float kMinPiece = 0.01f;

// The shared unit meshes of the shapes, scaled by the object's transform to their sizes.
const engine::MeshPtr& UnitMesh(EnvironmentShape shape) {
  // Function statics: the first call builds the three meshes, and every object of a shape then
  // shares one.
  static const engine::MeshPtr box = engine::Mesh::Primitive(engine::PrimitiveType::Box);
  static const engine::MeshPtr cylinder = engine::Mesh::Primitive(engine::PrimitiveType::Cylinder);
  static const engine::MeshPtr wedge = engine::Mesh::Wedge(glm::vec3(1));
  switch (shape) {
  case EnvironmentShape::Cylinder:
    return cylinder;
  case EnvironmentShape::Wedge:
    return wedge;
  case EnvironmentShape::Box:
    break;
  }
  return box;
}

std::shared_ptr<const engine::TriangleMesh> CollisionMesh(const engine::Mesh& mesh) {
  auto out = std::make_shared<engine::TriangleMesh>();
  // Vertices are copied one for one and in order, so the mesh's indices stay valid for the
  // collision copy.
  for (const engine::Vertex& v : mesh.vertices()) out->vertices.push_back(v.position);
  out->indices = mesh.indices();
  return out;
}

// Round and sloped solids collide as their drawn triangles.
const std::shared_ptr<const engine::TriangleMesh>& UnitCollisionMesh(EnvironmentShape shape) {
  static const auto cylinder = CollisionMesh(*UnitMesh(EnvironmentShape::Cylinder));
  static const auto wedge = CollisionMesh(*UnitMesh(EnvironmentShape::Wedge));
  // Whatever is not a cylinder gets the wedge, so a box must not come here; Place gives boxes a
  // BoxCollider instead.
  return shape == EnvironmentShape::Cylinder ? cylinder : wedge;
}

glm::vec3 MeshScale(EnvironmentShape shape, const glm::vec3& size) {
  // A cylinder of size 2 x 3 x 2 gets the scale (2, 1.5, 2), and 1.5 times the mesh's height of 2
  // gives the 3 m asked for.
  return shape == EnvironmentShape::Cylinder ? size * glm::vec3(1, 0.5f, 1) : size; // the unit cylinder is 2 tall
}

engine::MaterialPtr MakeEnvironmentMaterial(const EnvironmentMaterial& m) {
  const glm::vec4 tint(m.colour, 1);
  // An empty or unknown texture name finds no recipe and falls back to the plain colour without
  // complaint; the loader is where unknown names are reported.
  if (const engine::TextureRecipe* recipe = engine::FindTextureRecipe(m.texture))
    return engine::MakeTexturedMaterial(*recipe, tint);
  return engine::MakeMaterial(tint);
}

// Holds the state of one build: the data by reference, so it must outlive the builder, the root,
// and the materials in the order of the data.
class Builder {
public:
  Builder(engine::Scene& scene, const EnvironmentData& env) : env_(env) {
    root_ = scene.CreateObject("Environment");
    for (const EnvironmentMaterial& m : env.materials) materials_.push_back(MakeEnvironmentMaterial(m));
  }

  SceneObject* Build() {
    BuildSun();
    SceneObject* world = root_->CreateChild("World");
    for (const EnvironmentPrimitive& p : env_.primitives) Place(*world, p, PartName(p));
    SceneObject* props = root_->CreateChild("Props");
    for (const PropPlacement& placement : env_.placements) PlaceProp(*props, placement);
    SceneObject* buildings = root_->CreateChild("Buildings");
    for (const EnvironmentBuilding& b : env_.buildings) PlaceBuilding(*buildings, b);
    BuildMarkers();
    return root_;
  }

private:
  static std::string PartName(const EnvironmentPrimitive& p) { return p.tag.empty() ? "Part" : p.tag; }

  SceneObject* Place(SceneObject& parent, const EnvironmentPrimitive& p, std::string name) {
    SceneObject* o = parent.CreateChild(std::move(name));
    o->SetLayer(p.layer);
    if (!p.tag.empty()) o->SetTag(p.tag);
    o->transform.SetLocalPosition(p.pos);
    o->transform.SetLocalEulerAngles({0, p.yaw, p.roll});
    o->transform.SetLocalScale(MeshScale(p.shape, p.size));
    // The collider added below sits on this same object, so the one transform sizes both the drawn
    // and the solid shape.
    o->AddComponent<engine::MeshRenderer>(UnitMesh(p.shape), materials_[p.material])->SetStatic(true);
    if (!p.solid) return o;
    if (p.shape == EnvironmentShape::Box) {
      // Water is a volume to wade into and splash, not a floor.
      o->AddComponent<engine::BoxCollider>()->SetTrigger(p.layer == kWaterLayer);
    } else {
      o->AddComponent<engine::MeshCollider>()->SetMesh(UnitCollisionMesh(p.shape));
    }
    return o;
  }

  SceneObject* Group(SceneObject& parent, const std::string& name, const glm::vec3& pos, float yaw, int layer) {
    SceneObject* o = parent.CreateChild(name);
    o->SetLayer(layer);
    o->transform.SetLocalPosition(pos);
    o->transform.SetLocalEulerAngles({0, yaw, 0});
    return o;
  }

  void PlaceProp(SceneObject& parent, const PropPlacement& placement) {
    const PropDefinition& prop = env_.props[placement.prop];
    // The group carries the placement's position and yaw, so the parts keep their prop-relative
    // coordinates. Each part still uses its own layer, which the loader fills from the prop's when
    // the part names none.
    SceneObject* o = Group(parent, prop.name, placement.pos, placement.yaw, prop.layer);
    for (const EnvironmentPrimitive& part : prop.parts) Place(*o, part, "Part");
  }

  void PlaceBuilding(SceneObject& parent, const EnvironmentBuilding& b) {
    SceneObject* o = Group(parent, b.name.empty() ? "Building" : b.name, b.pos, b.yaw, kStaticWorldLayer);
    // Floors and roof are named "Wall" as well. The pieces keep the primitive's defaults, solid
    // and on the static world layer.
    for (const EnvironmentPrimitive& piece : BuildingPieces(b)) Place(*o, piece, "Wall");
  }

  void BuildSun() {
    SceneObject* sun = root_->CreateChild("Sun");
    // The light has to be on the same object as EnvironmentLight, which looks it up there when
    // activated.
    sun->AddComponent<engine::Light>();
    sun->AddComponent<EnvironmentLight>()->atmosphere = env_.atmosphere;
  }

  void BuildMarkers() {
    SceneObject* spawns = root_->CreateChild("Spawns");
    // The team's number indexes kSpawnObjectNames, so both must keep the same order: Enemies is 2
    // and gives "EnemyStart". Spawns of one team share a name.
    for (const EnvironmentSpawn& s : env_.spawns)
      Group(*spawns, std::string(kSpawnObjectNames[static_cast<int>(s.team)]), s.pos, s.yaw, 0);
    SceneObject* anchors = root_->CreateChild("Anchors");
    for (const EnvironmentPoint& a : env_.anchors) Group(*anchors, a.name, a.pos, a.yaw, 0);
    for (const EnvironmentPath& path : env_.paths) {
      SceneObject* o = root_->CreateChild(path.name);
      // Waypoints are numbered from 0 in route order. The path object itself is not moved, so the
      // points are relative to the root.
      for (size_t i = 0; i < path.points.size(); ++i) Group(*o, fmt::format("Waypoint_{}", i), path.points[i], 0, 0);
    }
  }

  const EnvironmentData& env_;
  SceneObject* root_ = nullptr;
  std::vector<engine::MaterialPtr> materials_; // one per data material, so their draws merge
};

// One wall of a building: where it stands, which way it runs and how long it is.
struct WallLine {
  glm::vec3 centre; // at the foot of the wall
  bool alongX;
  float length;
};

WallLine WallOf(const EnvironmentBuilding& b, WallSide side) {
  // Centre lines lie half a thickness inside the footprint, which keeps the outer faces on it: a 6
  // m side gives 3 - 0.125 = 2.875.
  const float x = b.size.x / 2 - kWallThickness / 2, z = b.size.y / 2 - kWallThickness / 2;
  switch (side) {
  case WallSide::North:
    return {{0, 0, z}, true, b.size.x};
  case WallSide::South:
    return {{0, 0, -z}, true, b.size.x};
  case WallSide::East:
    // East and west walls fit between the other two, so the corners do not overlap: a depth of 6 m
    // leaves 5.5 m.
    return {{x, 0, 0}, false, b.size.y - 2 * kWallThickness};
  case WallSide::West:
    break;
  }
  return {{-x, 0, 0}, false, b.size.y - 2 * kWallThickness};
}

// The segments of one storey of one wall: full-height pieces between the openings, a lintel above
// each, and below each window its breast.
void AddWall(const EnvironmentBuilding& b, WallSide side, int storey, std::vector<EnvironmentPrimitive>& out) {
  const WallLine line = WallOf(b, side);
  const float base = storey * kStoreyHeight;
  // Adds a box from u0 to u1 along the wall, measured from its middle, and from y0 to y1 above the
  // storey's foot. Empty and inverted spans add nothing.
  auto piece = [&](float u0, float u1, float y0, float y1) {
    if (u1 - u0 < kMinPiece || y1 - y0 < kMinPiece) return;
    EnvironmentPrimitive& p = out.emplace_back();
    const float u = (u0 + u1) / 2;
    p.pos =
        line.centre + (line.alongX ? glm::vec3(u, 0, 0) : glm::vec3(0, 0, u)) + glm::vec3(0, base + (y0 + y1) / 2, 0);
    p.size = line.alongX ? glm::vec3(u1 - u0, y1 - y0, kWallThickness) : glm::vec3(kWallThickness, y1 - y0, u1 - u0);
    p.material = b.wall;
  };
  std::vector<const WallOpening*> openings;
  for (const WallOpening& o : b.openings)
    if (o.side == side && o.storey == storey) openings.push_back(&o);
  // The cursor below moves one way only, so the openings must come in order along the wall.
  std::sort(openings.begin(), openings.end(), [](auto* a, auto* c) { return a->at < c->at; });
  float cursor = -line.length / 2;
  for (const WallOpening* o : openings) {
    const glm::vec2 size = o->door ? kDoorSize : kWindowSize;
    const float bottom = o->door ? 0 : kWindowSill;
    // For a 6 m south wall with one door at 0, this gives -3 to -0.5 at full height, the lintel
    // fills 2.1 to 3 above the door, and the last piece runs from 0.5 to 3.
    piece(cursor, o->at - size.x / 2, 0, kStoreyHeight);
    // A door's bottom is 0, so this piece has no height and is dropped; a window gets a breast of
    // 0.9 m.
    piece(o->at - size.x / 2, o->at + size.x / 2, 0, bottom);
    piece(o->at - size.x / 2, o->at + size.x / 2, bottom + size.y, kStoreyHeight);
    cursor = o->at + size.x / 2;
  }
  piece(cursor, line.length / 2, 0, kStoreyHeight);
}

EnvironmentPrimitive Slab(const glm::vec3& pos, const glm::vec3& size, int material) {
  EnvironmentPrimitive p;
  p.pos = pos;
  p.size = size;
  p.material = material;
  return p;
}

void AddRoof(const EnvironmentBuilding& b, std::vector<EnvironmentPrimitive>& out) {
  // The foot of the roof is the top of the highest wall: two storeys of 3 m put it at 6 m.
  const float top = b.storeys * kStoreyHeight;
  const glm::vec2 inner = b.size - 2 * kWallThickness;
  if (b.roofStyle == RoofStyle::Flat) {
    out.push_back(
        Slab({0, top + kFloorSlab / 2, 0}, {b.size.x + kRoofOverhang, kFloorSlab, b.size.y + kRoofOverhang}, b.roof));
    return;
  }
  // A ceiling closes the top storey; two wedges meet at the ridge above the middle.
  out.push_back(Slab({0, top - kFloorSlab / 2, 0}, {inner.x, kFloorSlab, inner.y}, b.wall));
  // Each wedge covers half the depth plus its overhang: a 6 m deep building gives 3.3 m, and a
  // rise of 0.35 * 3.3 = 1.155 m.
  const float halfDepth = b.size.y / 2 + kRoofOverhang, rise = kGablePitch * halfDepth;
  for (float side : {-1.f, 1.f}) {
    EnvironmentPrimitive p =
        Slab({0, top + rise / 2, side * halfDepth / 2}, {b.size.x + kRoofOverhang, rise, halfDepth}, b.roof);
    p.shape = EnvironmentShape::Wedge;
    // An unturned wedge rises toward +Z, which suits the half on the -Z side; the other half is
    // turned round.
    p.yaw = side < 0 ? 0 : 180; // each slope rises toward the ridge
    out.push_back(p);
  }
}
} // namespace

// Only the radius and the cell size are set here; the other settings keep the defaults of
// NavBakeSettings.
engine::NavBakeSettings EnvironmentNavSettings() {
  engine::NavBakeSettings settings;
  // Walls are kept a whole number of cells away: 0.3 m is two cells of 0.15 m, so a 1 m door
  // leaves a lane of 0.4 m.
  settings.agentRadius = 0.3f;
  settings.cellSize = 0.15f;
  return settings;
}

std::vector<EnvironmentPrimitive> BuildingPieces(const EnvironmentBuilding& b) {
  std::vector<EnvironmentPrimitive> out;
  for (int storey = 0; storey < b.storeys; ++storey) {
    for (WallSide side : {WallSide::North, WallSide::South, WallSide::East, WallSide::West})
      AddWall(b, side, storey, out);
    // The ground storey gets no slab. Higher floors have their top level with the foot of their
    // storey: storey 1 is centred at 2.9 m and its top is at 3 m.
    if (storey > 0)
      out.push_back(Slab({0, storey * kStoreyHeight - kFloorSlab / 2, 0},
                         {b.size.x - 2 * kWallThickness, kFloorSlab, b.size.y - 2 * kWallThickness}, b.wall));
  }
  AddRoof(b, out);
  return out;
}

SceneObject* BuildEnvironment(engine::Scene& scene, const EnvironmentData& env) { return Builder(scene, env).Build(); }

std::shared_ptr<engine::NavBakeJob> AddEnvironment(engine::SceneBuild& build, const EnvironmentData& env,
                                                   std::filesystem::path cacheFolder) {
  BuildEnvironment(build.scene(), env);
  // The layer mask limits the bake to layers 0 and 10, so a solid that the data puts on another
  // layer does not shape the navmesh.
  return engine::AddNavMeshBake(build, EnvironmentNavSettings(), std::move(cacheFolder), kNavSourceLayers);
}

} // namespace content
