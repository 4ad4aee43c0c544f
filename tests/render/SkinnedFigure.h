#pragma once
// A small figure for the skinned-renderer tests: a body bone on the root and an arm bone on the
// body, each carrying a box part placed off the bone and turned, all in one skinned renderer; or
// the same parts as ordinary mesh renderers under the same bones, to compare against.

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

namespace testing_support {

struct FigurePart {
  int bone; // 0 body, 1 arm
  glm::vec3 size, at, turn;
  engine::MaterialPtr material;
  glm::vec3 offCentre{0}; // the box's mesh shifted in its own space, so its box is not about its origin
};

inline engine::MeshPtr PartMesh(const FigurePart& p) {
  std::vector<engine::Vertex> vertices = engine::Mesh::Box(p.size)->vertices();
  for (engine::Vertex& v : vertices) v.position += p.offCentre;
  return std::make_shared<engine::Mesh>(std::move(vertices), engine::Mesh::Box(p.size)->indices());
}

struct Figure {
  engine::SceneObject* root;
  engine::SceneObject* body;
  engine::SceneObject* arm;
  engine::SkinnedMeshRenderer* skin; // null when built of ordinary renderers
};

inline glm::mat4 PartPose(const FigurePart& p) {
  return glm::translate(glm::mat4(1), p.at) * glm::mat4_cast(engine::Transform::Euler(p.turn));
}

inline Figure MakeFigure(engine::Engine& engine, const std::vector<FigurePart>& parts, bool skinned) {
  Figure f{};
  f.root = engine.CreateObject("Figure");
  f.body = f.root->CreateChild("body");
  f.body->transform.SetLocalPosition({0, 1, 0});
  f.arm = f.body->CreateChild("arm");
  f.arm->transform.SetLocalPosition({0.4f, 0.3f, 0});
  engine::SceneObject* bones[] = {f.body, f.arm};
  if (!skinned) {
    for (const FigurePart& p : parts) {
      engine::SceneObject* o = bones[p.bone]->CreateChild("part");
      o->transform.SetLocalPosition(p.at);
      o->transform.SetLocalEulerAngles(p.turn);
      o->AddComponent<engine::MeshRenderer>(PartMesh(p), p.material);
    }
    return f;
  }
  engine::SkinBuilder builder;
  for (engine::SceneObject* bone : bones)
    builder.AddBone(f.root->transform.worldToLocalMatrix() * bone->transform.localToWorldMatrix());
  for (const FigurePart& p : parts) builder.AddPart(p.bone, *PartMesh(p), PartPose(p), p.material);
  f.skin = f.root->AddComponent<engine::SkinnedMeshRenderer>();
  f.skin->SetSkin({f.body, f.arm}, builder.bindPoses(), builder.Build());
  return f;
}

} // namespace testing_support
