#include "content/ModelKit.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTexture.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace content {

namespace {

struct PaintLook {
  Paint paint;
  std::string_view texture; // a house texture, or none for a flat colour
  glm::vec4 color;
  glm::vec4 wear{0}; // worn edges of box-like parts
  glm::vec4 emission{0};
};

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
  if (look == std::end(kPaints)) look = &kPaints[0];
  const size_t index = static_cast<size_t>(look - kPaints);
  std::lock_guard lock(mutex);
  engine::MaterialPtr& m = made[index][wornEdges ? 1 : 0];
  if (!m) {
    const engine::TextureRecipe* recipe = look->texture.empty() ? nullptr : engine::FindTextureRecipe(look->texture);
    m = recipe ? engine::MakeTexturedMaterial(*recipe, look->color) : engine::MakeMaterial(look->color);
    m->emission = look->emission;
    if (wornEdges) m->wearColor = look->wear;
  }
  return m;
}

Paint Resolve(Paint p, const ModelOptions& o) {
  return p == Paint::Uniform ? o.uniform : p == Paint::Band ? o.band : p;
}

// Few sides for small round parts: a 1 cm pin needs no 24-sided barrel.
int Segments(const glm::vec3& size) {
  const float diameter = std::max(size.x, size.z);
  return diameter < 0.05f ? 10 : diameter < 0.3f ? 16 : 24;
}

engine::MeshPtr MakeMesh(ModelShape shape, const glm::vec3& size, float coneTop) {
  using engine::Mesh;
  const int segments = Segments(size);
  switch (shape) {
  case ModelShape::Box:
    return Mesh::Box(size);
  case ModelShape::Chamfer:
    return Mesh::ChamferBox(size, std::min(0.2f * std::min({size.x, size.y, size.z}), 0.012f));
  case ModelShape::Cylinder:
    return Mesh::Scaled(*Mesh::Cylinder(0.5f, 1, segments), size);
  case ModelShape::Cone:
    return Mesh::Scaled(*Mesh::Cone(0.5f, 0.5f * glm::clamp(coneTop, 0.f, 1.f), 1, segments), size);
  case ModelShape::Sphere:
    return Mesh::Scaled(*Mesh::Sphere(0.5f, segments, segments * 2 / 3), size);
  case ModelShape::Wedge:
    return Mesh::Wedge(size);
  case ModelShape::Capsule: {
    // Round ends of the narrower diameter, then stretched to the other.
    const float radius = std::min(size.x, size.z) * 0.5f;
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
  const Key key{shape, tenths(size.x), tenths(size.y), tenths(size.z), shape == ModelShape::Cone ? tenths(coneTop) : 0};
  std::lock_guard lock(mutex);
  engine::MeshPtr& m = made[key];
  if (!m) m = MakeMesh(shape, size, coneTop);
  return m;
}

struct BuiltPart {
  std::string_view name;
  bool mirrored;
  engine::SceneObject* right; // the part itself, or its +X copy
  engine::SceneObject* left;  // the -X copy of a mirrored part
};

class ModelBuilder {
public:
  ModelBuilder(engine::SceneObject& root, const ModelOptions& options) : root_(root), options_(options) {}

  void Add(const ModelPart& part) {
    const BuiltPart* parent = FindParent(part);
    if (Find(part.name)) Problem(part, "name", "another part has this name");
    const bool mirrored = part.mirrored;
    engine::SceneObject* right = Place(part, ParentFor(parent, false), mirrored ? "R" : "", false);
    engine::SceneObject* left = mirrored ? Place(part, ParentFor(parent, true), "L", true) : nullptr;
    built_.push_back({part.name, mirrored, right, left});
  }

private:
  const BuiltPart* Find(std::string_view name) const {
    auto it = std::find_if(built_.begin(), built_.end(), [&](const BuiltPart& b) { return b.name == name; });
    return it == built_.end() ? nullptr : &*it;
  }

  const BuiltPart* FindParent(const ModelPart& part) const {
    if (part.parent.empty()) return nullptr;
    const BuiltPart* parent = Find(part.parent);
    if (!parent)
      Problem(part, "parent", fmt::format("no part named \"{}\" before it", part.parent));
    else if (parent->mirrored && !part.mirrored)
      Problem(part, "parent", fmt::format("\"{}\" is mirrored, so this part must be too", part.parent));
    return parent;
  }

  engine::SceneObject& ParentFor(const BuiltPart* parent, bool left) const {
    if (!parent) return root_;
    return *(left && parent->left ? parent->left : parent->right);
  }

  engine::SceneObject* Place(const ModelPart& part, engine::SceneObject& parent, std::string_view suffix, bool mirror) {
    engine::SceneObject* o = parent.CreateChild(std::string(part.name) + std::string(suffix));
    o->SetLayer(options_.layer);
    o->transform.SetLocalPosition(mirror ? glm::vec3(-part.at.x, part.at.y, part.at.z) : part.at);
    o->transform.SetLocalEulerAngles(mirror ? glm::vec3(part.turn.x, -part.turn.y, -part.turn.z) : part.turn);
    if (!glm::all(glm::greaterThan(part.size, glm::vec3(0)))) {
      if (!mirror)
        Problem(part, "size", fmt::format("{} x {} x {} m is not positive", part.size.x, part.size.y, part.size.z));
      return o;
    }
    const Paint paint = Resolve(part.paint, options_);
    auto* r = o->AddComponent<engine::MeshRenderer>(PartMesh(part.shape, part.size, part.coneTop),
                                                    PaintMaterialFor(paint, !Round(part.shape)));
    r->castShadows = options_.castShadows;
    r->SetStatic(options_.isStatic);
    return o;
  }

  void Problem(const ModelPart& part, std::string_view field, std::string_view problem) const {
    engine::log::Error("model {}: part {}: {}: {}", root_.name(), part.name, field, problem);
  }

  engine::SceneObject& root_;
  const ModelOptions& options_;
  std::vector<BuiltPart> built_;
};

engine::SceneObject* Build(engine::SceneObject* root, std::span<const ModelPart> parts, const ModelOptions& options) {
  root->SetLayer(options.layer);
  ModelBuilder builder(*root, options);
  for (const ModelPart& part : parts) builder.Add(part);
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

engine::MaterialPtr PaintMaterial(Paint paint) { return PaintMaterialFor(paint, true); }

} // namespace content
