// UI cost: laying out 500 widgets (50 panels of 10 buttons with labels' images) and answering
// 100 hit tests, as one frame with a busy menu does.
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

static void BM_UiLayoutHitTest_500Widgets(benchmark::State& state) {
  engine::Engine engine;
  auto& ui = engine.AddSystem<engine::UiSystem>(glm::vec2(1280, 720));
  auto* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  // The second pair moves each panel 25 further in x, from 100 to 1325, while the third is 200
  // wide, so neighbouring panels overlap. Buttons step 55 in y with a height of 50, from 30 to
  // 525.
  for (int p = 0; p < 50; ++p) {
    auto* panel = canvas->CreateChild("Panel");
    panel->AddComponent<engine::RectTransform>()->Place({0, 0}, {25.f * p + 100, 360}, {200, 600});
    for (int b = 0; b < 10; ++b) {
      auto* button = panel->CreateChild("Button");
      button->AddComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 30.f + 55 * b}, {180, 50});
      button->AddComponent<engine::Image>();
      button->AddComponent<engine::Button>();
    }
  }
  int hits = 0;
  // Everything built above stays outside the timed loop, so an iteration costs one layout and 100
  // hit tests.
  for (auto _ : state) {
    ui.Layout();
    // The points repeat in every iteration: i = 10 gives x = 1310 % 1280 = 30 and y = 710.
    for (int i = 0; i < 100; ++i)
      hits += ui.HitTest({static_cast<float>((i * 131) % 1280), static_cast<float>((i * 71) % 720)}) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["widgets"] = static_cast<double>(ui.drawList().size());
}
BENCHMARK(BM_UiLayoutHitTest_500Widgets)->Unit(benchmark::kMicrosecond);
