#include "content/Backdrop.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace content {

namespace {
struct Block {
  glm::vec3 position, scale;
  glm::vec4 colour;
};
// Sandbags, crates and a watchtower leg around the camp.
constexpr Block kBlocks[] = {
    {{-4, 0.5f, 8}, {2, 1, 1}, {0.55f, 0.5f, 0.35f, 1}},  {{-1.5f, 0.5f, 9}, {2, 1, 1}, {0.55f, 0.5f, 0.35f, 1}},
    {{3, 0.75f, 7}, {1.5f, 1.5f, 1.5f}, {0.45f, 0.32f, 0.18f, 1}}, {{4.2f, 0.5f, 8.5f}, {1, 1, 1}, {0.5f, 0.36f, 0.2f, 1}},
    {{0, 2.5f, 16}, {12, 5, 0.6f}, {0.42f, 0.42f, 0.4f, 1}},   {{6, 3, 13}, {0.5f, 6, 0.5f}, {0.3f, 0.25f, 0.2f, 1}},
};
} // namespace

void BuildBackdrop(engine::Scene& scene) {
  auto* camera = scene.CreateObject("MainCamera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>()->backgroundColor = {0.55f, 0.68f, 0.82f, 1};
  camera->transform.SetPosition({0, 1.8f, 0});
  camera->transform.SetEulerAngles({8, 0, 0});

  auto* sun = scene.CreateObject("Sun");
  sun->AddComponent<engine::Light>()->intensity = 1.1f;
  sun->transform.SetEulerAngles({50, -30, 0});

  auto* ground = engine::CreatePrimitive(scene, engine::PrimitiveType::Plane, {0.36f, 0.42f, 0.26f, 1}, "Ground");
  ground->transform.SetLocalScale({60, 1, 60});
  for (const Block& b : kBlocks) {
    auto* block = engine::CreatePrimitive(scene, engine::PrimitiveType::Box, b.colour, "Block");
    block->transform.SetPosition(b.position);
    block->transform.SetLocalScale(b.scale);
  }
}

} // namespace content
