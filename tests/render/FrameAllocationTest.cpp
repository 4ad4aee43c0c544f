// A steady frame allocates nothing: the render system builds every view, the sun's shadow casters,
// the static batches' draws, skinned renderers' palettes and draws, lines and particles into
// vectors it reuses.

#include "SkinnedFigure.h"
#include "support/HeadlessEngine.h"

#include "platform/render/Camera.h"
#include "platform/render/FirstPersonView.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sky.h"

#include "anim/AllocationCount.h" // every allocation of this test program is counted

namespace {

using testing_support::HeadlessEngine;

// Builds a scene mixing sky, sun, static and moving boxes, a skinned figure, a line and particles,
// runs a few frames, then compares the allocation count before and after ten more renders. The
// count covers the whole test program, so anything that allocates between the two readings fails
// the test, not just the render system.
class FrameAllocationTest : public HeadlessEngine {
protected:
  engine::RenderSystem& render = engine.AddSystem<engine::RenderSystem>(engine);
};

TEST_F(FrameAllocationTest, ASteadyFrameAllocatesNothing) {
  auto* camera = Make("Camera")->AddComponent<engine::Camera>();
  camera->object().SetTag("MainCamera");
  camera->clearFlags = engine::CameraClear::Skybox;
  camera->transform().SetPosition({0, 2, -10});
  auto* sun = Make("Sun")->AddComponent<engine::Light>();
  engine::ApplyAtmosphere(render, *sun, *engine::FindAtmosphere("village"));
  engine::AddFirstPersonCamera(*camera);
  auto stone = engine::MakeMaterial({0.5f, 0.5f, 0.5f, 1}), glass = engine::MakeMaterial({0.5f, 0.7f, 0.9f, 0.4f});
  // Ten columns by six rows, two units apart: box 37 stands at x 14, z 6.
  for (int i = 0; i < 60; ++i) {
    auto* box = Make("Box");
    box->transform.SetPosition({static_cast<float>(i % 10) * 2, 0, static_cast<float>(i / 10) * 2});
    auto* r = box->AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box),
                                                      i % 3 == 2 ? glass : stone);
    // Taking materials by threes and static by twos gives every pairing: of 60 boxes, 20 are
    // static stone, 20 moving stone, 10 static glass and 10 moving glass.
    r->SetStatic(i % 2 == 0);
  }
  testing_support::Figure figure = testing_support::MakeFigure(
      engine, {{0, glm::vec3(0.3f), {}, {}, stone}, {1, glm::vec3(0.1f), {0, -0.2f, 0}, {}, glass}}, true);
  Make("Point")->AddComponent<engine::Light>()->type = engine::LightType::Point;
  auto* trace = Make("Trace")->AddComponent<engine::LineRenderer>();
  trace->SetPosition(1, {3, 1, 5});
  Make("Smoke")->AddComponent<engine::ParticleSystem>()->Emit(50);
  // Warm-up frames let the reused vectors grow to the size this scene needs before counting
  // starts.
  Step(3);
  // Without batches and casters in the frame, a zero count would say nothing about those paths.
  ASSERT_GT(render.stats().staticBatches, 0);
  ASSERT_GT(render.stats().shadowCasters, 0);

  const long before = anim_testing::AllocationCount();
  for (int i = 0; i < 10; ++i) {
    figure.arm->transform.SetLocalEulerAngles({0, 0, 10.f * static_cast<float>(i)}); // a pose to work out
    // Rendering directly, rather than through Step, keeps the rest of the engine's frame out of
    // the count.
    render.Render(engine);
  }
  EXPECT_EQ(anim_testing::AllocationCount() - before, 0);
}

} // namespace
