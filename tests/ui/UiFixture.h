#pragma once
// An engine with the UI system on an 800 × 600 screen and a canvas to build widgets on. The
// fixture's canvases keep one unit to a pixel, so widget tests read in pixels; scaling with the
// screen has its own tests.

#include "support/HeadlessEngine.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace testing_support {

class UiFixture : public HeadlessEngine {
protected:
  engine::UiSystem& ui = engine.AddSystem<engine::UiSystem>(glm::vec2(800, 600));
  engine::SceneObject* canvas = MakeCanvas("Canvas");

  engine::SceneObject* MakeCanvas(const char* name, int sortOrder = 0) {
    auto* o = Make(name);
    o->AddComponent<engine::RectTransform>();
    auto* c = o->AddComponent<engine::Canvas>();
    c->sortOrder = sortOrder;
    c->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    return o;
  }
  // A widget with an image, `size` pixels, its centre at `center` of the parent's bottom left.
  engine::SceneObject* Widget(const char* name, engine::SceneObject* parent, glm::vec2 center, glm::vec2 size) {
    auto* o = parent->CreateChild(name);
    o->AddComponent<engine::RectTransform>()->Place({0, 0}, center, size);
    o->AddComponent<engine::Image>();
    return o;
  }
  // Runs a frame so queued pointer input is delivered.
  void Tap(glm::vec2 at) {
    ui.Tap(at);
    Step();
  }
  void Drag(glm::vec2 from, glm::vec2 to, int moves = 4) {
    ui.PointerDown(0, from);
    for (int i = 1; i <= moves; ++i) ui.PointerMove(0, from + (to - from) * (static_cast<float>(i) / moves));
    ui.PointerUp(0, to);
    Step();
  }
};

} // namespace testing_support
