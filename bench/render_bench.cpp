// Frame time of the OpenGL renderer under Mesa's software rasteriser (run under xvfb-run -a).
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <functional>

namespace {

// 500 lit boxes in a 25 x 20 grid 2 m apart at 1280x720, the camera above looking over them;
// `makeBox(i)` makes box i. Times one full frame (simulation, shadow map, drawing and the swap).
void RunBoxes(benchmark::State& state, const std::function<engine::SceneObject*(engine::Engine&, int)>& makeBox) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  engine::Engine e;
  auto& render = e.AddSystem<engine::RenderSystem>(
      e, engine::RenderOptions{.renderer = engine::RendererKind::OpenGL, .width = 1280, .height = 720, .vsync = false});
  if (!render.windowed()) {
    state.SkipWithError("no display for an OpenGL window (run under xvfb-run -a)");
    return;
  }
  auto* camera = e.CreateObject("Camera")->AddComponent<engine::Camera>();
  camera->transform().SetPosition({0, 12, -30});
  camera->transform().SetEulerAngles({25, 0, 0});
  e.CreateObject("Sun")->AddComponent<engine::Light>()->transform().SetEulerAngles({50, 30, 0});
  for (int i = 0; i < 500; ++i)
    makeBox(e, i)->transform.SetPosition({static_cast<float>(i % 25) * 2 - 24, 0.5f, static_cast<float>(i / 25) * 2});
  e.RunFrames(5, 1.f / 60.f);
  for (auto _ : state) e.RunFrame(1.f / 60.f);
  state.counters["drawn"] = render.stats().meshesDrawn;
}

glm::vec4 Hue(int i) {
  const float hue = static_cast<float>(i % 7) / 7.f;
  return {hue, 1 - hue, 0.5f, 1};
}

// Every box its own renderer and material: 500 draws.
void BM_Render_500Boxes(benchmark::State& state) {
  RunBoxes(state,
           [](engine::Engine& e, int i) { return engine::CreatePrimitive(e, engine::PrimitiveType::Box, Hue(i)); });
}
BENCHMARK(BM_Render_500Boxes)->Unit(benchmark::kMillisecond);

// The same boxes static, sharing seven materials: merged per material and cell into a few draws.
void BM_Render_StaticBatch(benchmark::State& state) {
  std::array<engine::MaterialPtr, 7> materials;
  for (int i = 0; i < 7; ++i) materials[static_cast<size_t>(i)] = engine::MakeMaterial(Hue(i));
  RunBoxes(state, [&](engine::Engine& e, int i) {
    engine::SceneObject* box = engine::CreatePrimitive(e, engine::PrimitiveType::Box, glm::vec4(1));
    auto* r = box->GetComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(materials[static_cast<size_t>(i % 7)]);
    r->SetStatic(true);
    return box;
  });
}
BENCHMARK(BM_Render_StaticBatch)->Unit(benchmark::kMillisecond);

} // namespace
