/*
 * Creates a child object posed locally under its parent and gives it a renderer with a primitive
 * mesh, whose size comes from the pose's scale.
 */
#include "content/Parts.h"

namespace content {

engine::SceneObject* Part(engine::SceneObject& parent, std::string name, engine::PrimitiveType type,
                          const PartPose& pose, const engine::MaterialPtr& material) {
  engine::SceneObject* part = parent.CreateChild(std::move(name));
  part->transform.SetLocalPosition(pose.position);
  part->transform.SetLocalEulerAngles(pose.euler);
  part->transform.SetLocalScale(pose.scale);
  part->AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(type), material);
  return part;
}

} // namespace content
