#pragma once
// MeshRenderer: draws a mesh with a material at its object's transform while enabled.

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderComponent.h"

namespace engine {

class Scene;

class MeshRenderer : public RenderComponent<MeshRenderer> {
public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)), material_(std::move(material)) {}

  MeshPtr mesh;

  // The material shared with other renderers, as assigned.
  const MaterialPtr& sharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialPtr material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
  }
  // This renderer's own material: the first call copies the shared one, so changes stay here.
  Material& material();

  // World-space box around the mesh.
  Bounds worldBounds() const;

private:
  MaterialPtr material_;
  bool ownsMaterial_ = false;
};

// A scene object named `name` with a renderer of the primitive `type` in `color`: a root of the
// active scene, or of `scene` (one being built, say).
SceneObject* CreatePrimitive(Engine& engine, PrimitiveType type, const glm::vec4& color, std::string name = {});
SceneObject* CreatePrimitive(Scene& scene, PrimitiveType type, const glm::vec4& color, std::string name = {});

} // namespace engine
