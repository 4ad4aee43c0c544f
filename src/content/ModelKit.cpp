/*
 * Turns a table of parts into a model, either as a tree of scene objects or as pieces of a skinned
 * mesh. Both routes end in AddParts, which feeds the table in order to one ModelBuilder; the
 * builder finds the parent, mirrors and checks each part, then hands it to a sink that decides
 * what a placed node is. Parents are looked up among the parts already built, so a parent must
 * stand earlier in the table than its children. Meshes and materials come from two static caches,
 * each behind its own mutex, so models share them and a change to a cached material shows on all
 * its users.
 */
#include "content/ModelKit.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace content {

namespace {

// One palette row. The colour goes to the textured material together with the recipe, or makes a
// flat material by itself when there is no texture.
struct PaintLook {
  Paint paint;
  std::string_view texture; // a house texture, or none for a flat colour
  glm::vec4 color;
  glm::vec4 wear{0}; // worn edges of box-like parts
  glm::vec4 emission{0};
};

// Rows are searched by paint, not indexed by the enum, so their order is free except for the
// first, which is the fallback. Uniform and Band have no row: Resolve has to replace them before
// the lookup.
const PaintLook kPaints[] = {
    {Paint::Gunmetal, "gunmetal", glm::vec4(1), {0.46f, 0.47f, 0.49f, 0.85f}},
    {Paint::Wood, "wood", glm::vec4(1)},
    {Paint::Olive, "olive-paint", glm::vec4(1), {0.5f, 0.5f, 0.44f, 0.5f}},
    {Paint::Sand, "canvas", glm::vec4(1)},
    {Paint::BlueGrey, "blue-grey-paint", glm::vec4(1), {0.62f, 0.64f, 0.66f, 0.4f}},
    {Paint::CamoSand, "camo-sand", glm::vec4(1)},
    {Paint::CamoOlive, "camo-olive", glm::vec4(1)},
    {Paint::CamoBlueGrey, "camo-blue-grey", glm::vec4(1)},
    {Paint::RedBand, {}, {0.78f, 0.1f, 0.08f, 1}},
    {Paint::LightBlueBand, {}, {0.45f, 0.78f, 0.98f, 1}},
    {Paint::Skin, {}, {0.78f, 0.6f, 0.47f, 1}},
    {Paint::Rubber, "rubber", glm::vec4(1)},
    {Paint::Glass, {}, {0.35f, 0.5f, 0.6f, 0.45f}, glm::vec4(0), {0.04f, 0.06f, 0.08f, 0}},
    {Paint::Planks, "planks", glm::vec4(1)},
    {Paint::Rust, "rust", glm::vec4(1)},
};

constexpr size_t kPaintCount = std::size(kPaints);

bool Round(ModelShape s) {
  return s == ModelShape::Cylinder || s == ModelShape::Cone || s == ModelShape::Sphere || s == ModelShape::Capsule;
}

// The palette's materials, made on first use: with worn edges for boxes, without for round
// shapes (whose box edges are not edges of the shape).
engine::MaterialPtr PaintMaterialFor(Paint paint, bool wornEdges) {
  static std::mutex mutex;
  static std::array<std::array<engine::MaterialPtr, 2>, kPaintCount> made;
  const auto* look =
      std::find_if(std::begin(kPaints), std::end(kPaints), [&](const PaintLook& p) { return p.paint == paint; });
  // A paint without a row, such as an unresolved Uniform, comes out as the first row, Gunmetal.
  if (look == std::end(kPaints)) look = &kPaints[0];
  const size_t index = static_cast<size_t>(look - kPaints);
  // Held through the creation as well as the lookup, so two threads asking for the same paint get
  // one material.
  std::lock_guard lock(mutex);
  engine::MaterialPtr& m = made[index][wornEdges ? 1 : 0];
  if (!m) {
    const engine::TextureRecipe* recipe = look->texture.empty() ? nullptr : engine::FindTextureRecipe(look->texture);
    // A texture name without a recipe falls back to the row's flat colour, which is plain white
    // for the textured rows.
    m = recipe ? engine::MakeTexturedMaterial(*recipe, look->color) : engine::MakeMaterial(look->color);
    m->emission = look->emission;
    if (wornEdges) m->wearColor = look->wear;
  }
  return m;
}

// Replaces once only: if options.uniform is itself Uniform or Band, the result still has no row
// and ends as Gunmetal.
Paint Resolve(Paint p, const ModelOptions& o) {
  return p == Paint::Uniform ? o.uniform : p == Paint::Band ? o.band : p;
}

// Few sides for small round parts: a 1 cm pin needs no 24-sided barrel.
int Segments(const glm::vec3& size) {
  // Length along Y plays no part: a rod 0.04 m thick and 1 m long still gets 10 sides. The limits
  // are exclusive, so a diameter of exactly 0.3 m gets 24.
  const float diameter = std::max(size.x, size.z);
  return diameter < 0.05f ? 10 : diameter < 0.3f ? 16 : 24;
}

// Needs a size above zero on each axis, which ModelBuilder::Place checks, since the capsule
// divides by its diameter. Cylinder, cone and sphere are made one unit across and then scaled by
// `size`, so unequal X and Z give an oval section.
engine::MeshPtr MakeMesh(ModelShape shape, const glm::vec3& size, float coneTop) {
  using engine::Mesh;
  const int segments = Segments(size);
  switch (shape) {
  case ModelShape::Box:
    return Mesh::Box(size);
  case ModelShape::Chamfer:
    // The cut is a fifth of the shortest side, up to 12 mm: a shortest side of 0.03 m gives 6 mm,
    // and from 0.06 m upward it stays at 12 mm.
    return Mesh::ChamferBox(size, std::min(0.2f * std::min({size.x, size.y, size.z}), 0.012f));
  case ModelShape::Cylinder:
    return Mesh::Scaled(*Mesh::Cylinder(0.5f, 1, segments), size);
  case ModelShape::Cone:
    return Mesh::Scaled(*Mesh::Cone(0.5f, 0.5f * glm::clamp(coneTop, 0.f, 1.f), 1, segments), size);
  case ModelShape::Sphere:
    // Integer division: 10, 16 and 24 segments give 6, 10 and 16 for the second count.
    return Mesh::Scaled(*Mesh::Sphere(0.5f, segments, segments * 2 / 3), size);
  case ModelShape::Wedge:
    return Mesh::Wedge(size);
  case ModelShape::Capsule: {
    // Round ends of the narrower diameter, then stretched to the other.
    const float radius = std::min(size.x, size.z) * 0.5f;
    // The length is at least the diameter, as the two round ends need that much. A size of {0.2,
    // 0.5, 0.3} gives radius 0.1 and length 0.5, then a stretch of 1 in X and 1.5 in Z.
    const auto unit = Mesh::Capsule(radius, std::max(size.y, 2 * radius), segments, 6);
    return Mesh::Scaled(*unit, {size.x / (2 * radius), 1, size.z / (2 * radius)});
  }
  }
  return Mesh::Box(size);
}

// Meshes shared by every model with a part of the same shape and size (to a tenth of a mm).
engine::MeshPtr PartMesh(ModelShape shape, const glm::vec3& size, float coneTop) {
  using Key = std::tuple<ModelShape, int, int, int, int>;
  static std::mutex mutex;
  static std::map<Key, engine::MeshPtr> made;
  auto tenths = [](float metres) { return static_cast<int>(std::lround(metres * 1e4f)); };
  // Rounding makes nearly equal sizes share a key: 0.0254 m becomes 254. The first caller's exact
  // size shapes the mesh that later callers get. The cone top counts for cones only, so a stray
  // value on another shape does not split its entry.
  const Key key{shape, tenths(size.x), tenths(size.y), tenths(size.z), shape == ModelShape::Cone ? tenths(coneTop) : 0};
  std::lock_guard lock(mutex);
  engine::MeshPtr& m = made[key];
  if (!m) m = MakeMesh(shape, size, coneTop);
  return m;
}

// Where a model's parts go: scene objects under the model's root...
class ObjectSink {
public:
  using Node = engine::SceneObject*;
  ObjectSink(engine::SceneObject& root, const ModelOptions& options) : root_(root), options_(options) {}
  Node root() const { return &root_; }
  std::string_view name() const { return root_.name(); }
  Node Place(Node parent, std::string name, const glm::vec3& at, const glm::vec3& turn, engine::MeshPtr mesh,
             engine::MaterialPtr material) {
    engine::SceneObject* o = parent->CreateChild(std::move(name));
    o->SetLayer(options_.layer);
    o->transform.SetLocalPosition(at);
    o->transform.SetLocalEulerAngles(turn);
    // A part without a mesh still becomes an object, so its children have something to hang from
    // and its name can be found.
    if (!mesh) return o;
    auto* r = o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    r->castShadows = options_.castShadows;
    r->SetStatic(options_.isStatic);
    return o;
  }

private:
  engine::SceneObject& root_;
  const ModelOptions& options_;
};

// ... or the parts of a skinned mesh, riding on one of its bones (a node is a pose on the bone).
class SkinSink {
public:
  using Node = glm::mat4;
  SkinSink(engine::SkinBuilder& skin, int bone, std::string_view name) : skin_(skin), bone_(bone), name_(name) {}
  Node root() const { return glm::mat4(1); }
  std::string_view name() const { return name_; }
  Node Place(const Node& parent, const std::string&, const glm::vec3& at, const glm::vec3& turn,
             const engine::MeshPtr& mesh, const engine::MaterialPtr& material) {
    // Translation, then rotation, on top of the parent's pose, as a child object's local position
    // and angles would combine. No scale is needed because the size is already in the mesh.
    const glm::mat4 pose = parent * glm::translate(glm::mat4(1), at) * glm::mat4_cast(engine::Transform::Euler(turn));
    if (mesh) skin_.AddPart(bone_, *mesh, pose, material);
    return pose;
  }

private:
  engine::SkinBuilder& skin_;
  int bone_;
  std::string_view name_;
};

// Works with any sink that has Node, root(), name() and Place(). It keeps views of the part names
// and a reference to the options, so the table and the options must outlive it.
template <typename Sink> class ModelBuilder {
  using Node = typename Sink::Node;

public:
  ModelBuilder(Sink& sink, const ModelOptions& options) : sink_(sink), options_(options) {}

  void Add(const ModelPart& part) {
    // Looked up before this part is recorded, so a part that names itself as parent is reported as
    // having none. The pointer goes into built_, so both copies must be placed before the
    // push_back below, which may move the elements.
    const Built* parent = FindParent(part);
    // A repeated name is built all the same, but Find returns the first match, so later children
    // attach to the earlier part.
    if (Find(part.name)) Problem(part, "name", "another part has this name");
    const bool mirrored = part.mirrored;
    Node right = Place(part, ParentFor(parent, false), mirrored ? "R" : "", false);
    Node left = mirrored ? Place(part, ParentFor(parent, true), "L", true) : Node{};
    built_.push_back({part.name, mirrored, right, left});
  }

private:
  struct Built {
    std::string_view name;
    bool mirrored;
    Node right; // the part itself, or its +X copy
    Node left;  // the -X copy of a mirrored part
  };

  const Built* Find(std::string_view name) const {
    auto it = std::find_if(built_.begin(), built_.end(), [&](const Built& b) { return b.name == name; });
    return it == built_.end() ? nullptr : &*it;
  }

  // Returns null for the root, both when no parent is named and when the name is unknown. An
  // unmirrored part under a mirrored parent is logged but keeps that parent, and ParentFor then
  // hangs it from the right copy.
  const Built* FindParent(const ModelPart& part) const {
    if (part.parent.empty()) return nullptr;
    const Built* parent = Find(part.parent);
    if (!parent)
      Problem(part, "parent", fmt::format("no part named \"{}\" before it", part.parent));
    else if (parent->mirrored && !part.mirrored)
      Problem(part, "parent", fmt::format("\"{}\" is mirrored, so this part must be too", part.parent));
    return parent;
  }

  // Left copies follow left copies: a mirrored hand under a mirrored arm gives HandL on ArmL.
  // Under an unmirrored parent both copies hang from its single node.
  Node ParentFor(const Built* parent, bool left) const {
    if (!parent) return sink_.root();
    return left && parent->mirrored ? parent->left : parent->right;
  }

  Node Place(const ModelPart& part, const Node& parent, std::string_view suffix, bool mirror) {
    const glm::vec3 at = mirror ? glm::vec3(-part.at.x, part.at.y, part.at.z) : part.at;
    // Reflecting across X keeps the turn about X and flips the other two: {10, 20, 30} becomes
    // {10, -20, -30}. The mesh itself is not reflected, which works because the shapes are
    // symmetric in X.
    const glm::vec3 turn = mirror ? glm::vec3(part.turn.x, -part.turn.y, -part.turn.z) : part.turn;
    const bool sized = glm::all(glm::greaterThan(part.size, glm::vec3(0)));
    // Reported for the first copy only, so a mirrored pair logs its bad size once.
    if (!sized && !mirror)
      Problem(part, "size", fmt::format("{} x {} x {} m is not positive", part.size.x, part.size.y, part.size.z));
    engine::MeshPtr mesh = sized ? PartMesh(part.shape, part.size, part.coneTop) : nullptr;
    engine::MaterialPtr material =
        sized ? PaintMaterialFor(Resolve(part.paint, options_), !Round(part.shape)) : nullptr;
    return sink_.Place(parent, std::string(part.name) + std::string(suffix), at, turn, std::move(mesh),
                       std::move(material));
  }

  void Problem(const ModelPart& part, std::string_view field, std::string_view problem) const {
    engine::log::Error("model {}: part {}: {}: {}", sink_.name(), part.name, field, problem);
  }

  Sink& sink_;
  const ModelOptions& options_;
  std::vector<Built> built_;
};

// One builder per call, so part names are matched only within one table, even when several models
// go into the same skin.
template <typename Sink> void AddParts(Sink& sink, std::span<const ModelPart> parts, const ModelOptions& options) {
  ModelBuilder<Sink> builder(sink, options);
  for (const ModelPart& part : parts) builder.Add(part);
}

engine::SceneObject* Build(engine::SceneObject* root, std::span<const ModelPart> parts, const ModelOptions& options) {
  // The sink sets the layer on the parts only, so the root gets it here.
  root->SetLayer(options.layer);
  ObjectSink sink(*root, options);
  AddParts(sink, parts, options);
  return root;
}

} // namespace

engine::SceneObject* BuildModel(engine::SceneObject& parent, std::string name, std::span<const ModelPart> parts,
                                const ModelOptions& options) {
  return Build(parent.CreateChild(std::move(name)), parts, options);
}

engine::SceneObject* BuildModel(engine::Scene& scene, std::string name, std::span<const ModelPart> parts,
                                const ModelOptions& options) {
  return Build(scene.CreateObject(std::move(name)), parts, options);
}

void AddModelToSkin(engine::SkinBuilder& skin, int bone, std::string_view name, std::span<const ModelPart> parts,
                    const ModelOptions& options) {
  SkinSink sink(skin, bone, name);
  AddParts(sink, parts, options);
}

// Gives the worn-edge variant, the same object that box-like model parts use. There are no options
// here to resolve Uniform or Band, so those come out as Gunmetal.
engine::MaterialPtr PaintMaterial(Paint paint) { return PaintMaterialFor(paint, true); }

} // namespace content
