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
  bool castShadows = true; // drawn into the sun's shadow map

  // The material shared with other renderers, as assigned.
  const MaterialPtr& sharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialPtr material);
  // This renderer's own material: the first call copies the shared one, so changes stay here.
  Material& material();

  // A static renderer never moves: it is merged with the other static renderers of its material
  // and layer nearby into one mesh, so a level of hundreds of boxes is a few dozen draws. Its
  // layer and castShadows are read when it becomes static or active, its mesh and pose at the
  // next frame; to change them later, make it dynamic first. Blended materials are never merged.
  bool isStatic() const { return static_; }
  void SetStatic(bool isStatic);

  // World-space box around the mesh, worked out again only after the mesh or the pose changed.
  const Bounds& worldBounds() const;

private:
  // Hands a registered renderer to the render system again after its batching inputs changed.
  void Reregister();

  MaterialPtr material_;
  bool ownsMaterial_ = false;
  bool static_ = false;

  // What worldBounds was worked out from.
  struct BoundsCache {
    uint64_t meshId = 0, meshVersion = 0, poseVersion = 0;
    Bounds box;
  };
  mutable BoundsCache bounds_;
};

// A scene object named `name` with a renderer of the primitive `type` in `color`: a root of the
// active scene, or of `scene` (one being built, say).
SceneObject* CreatePrimitive(Engine& engine, PrimitiveType type, const glm::vec4& color, std::string name = {});
SceneObject* CreatePrimitive(Scene& scene, PrimitiveType type, const glm::vec4& color, std::string name = {});

} // namespace engine
