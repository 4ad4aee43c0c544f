// Frame time of the OpenGL renderer under Mesa's software rasteriser (run under xvfb-run -a).
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// One full frame (simulation, drawing and the swap) of 500 lit boxes at 1280x720.
void BM_Render_500Boxes(benchmark::State& state) {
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
  for (int i = 0; i < 500; ++i) {
    const float hue = static_cast<float>(i % 7) / 7.f;
    auto* box = engine::CreatePrimitive(e, engine::PrimitiveType::Box, {hue, 1 - hue, 0.5f, 1});
    box->transform.SetPosition({static_cast<float>(i % 25) * 2 - 24, 0.5f, static_cast<float>(i / 25) * 2});
  }
  e.RunFrames(5, 1.f / 60.f);
  for (auto _ : state) e.RunFrame(1.f / 60.f);
  state.counters["drawn"] = render.stats().meshesDrawn;
}
BENCHMARK(BM_Render_500Boxes)->Unit(benchmark::kMillisecond);

} // namespace
