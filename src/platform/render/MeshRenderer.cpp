/*
 * Keeps a renderer's registration and world box in step with its material, static flag, mesh and
 * pose. Material and static changes register the component again, while the box is checked against
 * ids and versions when asked for, so `mesh` can be assigned directly.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace engine {

namespace {
// Indexed by PrimitiveType, so the order must match the enum.
constexpr const char* kPrimitiveNames[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
}

Material& MeshRenderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownsMaterial_ = true;
    Reregister();
  }
  return *material_;
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
  material_ = std::move(material);
  // Makes the next material() call copy again, or its edits would reach everyone sharing the new
  // material.
  ownsMaterial_ = false;
  Reregister();
}

void MeshRenderer::SetStatic(bool isStatic) {
  if (static_ == isStatic) return;
  static_ = isStatic;
  Reregister();
}

void MeshRenderer::Reregister() {
  if (!isActiveAndEnabled()) return;
  if (auto* r = RenderSystem::Of(engine())) {
    r->Unregister(*this);
    r->Register(*this);
  }
}

const Bounds& MeshRenderer::worldBounds() const {
  const uint64_t pose = transform().poseVersion();
  const uint64_t meshId = mesh ? mesh->id() : 0, meshVersion = mesh ? mesh->version() : 0;
  // The version alone would not do, since two different meshes can both be at version 1.
  if (bounds_.poseVersion == pose && bounds_.meshId == meshId && bounds_.meshVersion == meshVersion) return bounds_.box;
  bounds_.meshId = meshId;
  bounds_.meshVersion = meshVersion;
  bounds_.poseVersion = pose;
  if (!mesh) return bounds_.box = {transform().position(), transform().position()};
  const Bounds& local = mesh->bounds();
  const glm::mat4& m = transform().localToWorldMatrix();
  // The box of the transformed box: centre moved, extents through the absolute matrix.
  const glm::vec3 center = glm::vec3(m * glm::vec4(local.center(), 1));
  // Absolute values stop rotated axes cancelling: half-extents of 0.5 turned 45 degrees about Y
  // grow to about 0.707 on x and z.
  const glm::mat3 abs(glm::abs(glm::vec3(m[0])), glm::abs(glm::vec3(m[1])), glm::abs(glm::vec3(m[2])));
  const glm::vec3 extents = abs * local.extents();
  return bounds_.box = {center - extents, center + extents};
}

SceneObject* CreatePrimitive(Engine& engine, PrimitiveType type, const glm::vec4& color, std::string name) {
  return CreatePrimitive(engine.activeScene(), type, color, std::move(name));
}

SceneObject* CreatePrimitive(Scene& scene, PrimitiveType type, const glm::vec4& color, std::string name) {
  SceneObject* o = scene.CreateObject(name.empty() ? kPrimitiveNames[static_cast<int>(type)] : std::move(name));
  o->AddComponent<MeshRenderer>(Mesh::Primitive(type), MakeMaterial(color));
  return o;
}

} // namespace engine
