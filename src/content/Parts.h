#pragma once
// A primitive part of a model: a child object with a mesh renderer, placed, turned and scaled.

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <glm/glm.hpp>

#include <string>

namespace content {

struct PartPose {
  glm::vec3 position{0};
  glm::vec3 scale{1};
  glm::vec3 euler{0}; // degrees
};

engine::SceneObject* Part(engine::SceneObject& parent, std::string name, engine::PrimitiveType type,
                          const PartPose& pose, const engine::MaterialPtr& material);

} // namespace content
