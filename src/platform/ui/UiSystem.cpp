#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace engine {

UiSystem* UiSystem::Of(const Engine& engine) { return engine.GetSystem<UiSystem>(); }

UiRect UiSystem::ScreenRect(const Engine& engine) {
  const UiSystem* ui = Of(engine);
  return {glm::vec2(0), ui ? ui->screenSize_ : glm::vec2(1280, 720)};
}

void UiSystem::PointerDown(int pointerId, glm::vec2 position) {
  queued_.push_back({InputKind::Down, pointerId, position});
}
void UiSystem::PointerMove(int pointerId, glm::vec2 position) {
  queued_.push_back({InputKind::Move, pointerId, position});
}
void UiSystem::PointerUp(int pointerId, glm::vec2 position) { queued_.push_back({InputKind::Up, pointerId, position}); }

void UiSystem::Tap(glm::vec2 position, int pointerId) {
  PointerDown(pointerId, position);
  PointerUp(pointerId, position);
}

void UiSystem::AddCanvas(Canvas& canvas) { canvases_.emplace_back(&canvas); }

void UiSystem::RemoveCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

void UiSystem::Layout() {
  drawList_.clear();
  sorted_ = canvases_;
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
    return (a ? a->sortOrder : 0) < (b ? b->sortOrder : 0);
  });
  const UiRect screen{glm::vec2(0), screenSize_};
  for (auto& canvas : sorted_) {
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    if (auto* rt = canvas->object().GetComponent<RectTransform>()) LayoutTree(*rt, screen, screen, 1);
  }
}

// Depth first, parents before children, so later entries draw over earlier ones. A canvas root
// covers the screen; objects without a RectTransform are not part of the UI. `scale` is the
// pixels per unit of the canvas above, set anew at every canvas.
void UiSystem::LayoutTree(RectTransform& rt, const UiRect& parent, UiRect clip, float scale) {
  SceneObject& o = rt.object();
  if (const Canvas* canvas = o.GetComponent<Canvas>()) {
    rt.laidOut_ = parent;
    scale = canvas->ScaleFor(screenSize_);
  } else {
    rt.laidOut_ = rt.ComputeIn(parent, scale);
  }
  if (o.GetComponent<RectMask>()) clip = clip.Intersect(rt.laidOut_);
  for (auto& c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
      drawList_.push_back({g, rt.laidOut_, clip});
  Transform& t = o.transform;
  for (int i = 0; i < t.childCount(); ++i) {
    SceneObject& child = t.GetChild(i)->object();
    if (!child.activeSelf() || child.isDestroyed()) continue;
    if (auto* childRect = child.GetComponent<RectTransform>()) LayoutTree(*childRect, rt.laidOut_, clip, scale);
  }
}

Graphic* UiSystem::HitTest(glm::vec2 position) const {
  for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it)
    if (it->graphic->raycastTarget && it->rect.Contains(position) && it->clip.Contains(position)) return it->graphic;
  return nullptr;
}

PointerHandler* UiSystem::FindHandler(Graphic* hit, int kinds) {
  for (SceneObject* o = hit ? &hit->object() : nullptr; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get());
          h && h->isActiveAndEnabled() && (h->pointerKindsHandled() & kinds))
        return h;
  return nullptr;
}

void UiSystem::Input(Engine&) {
  backThisFrame_ = std::exchange(backQueued_, false);
  Layout();
  // Events raised by handlers wait for the next frame, so a handler cannot feed itself forever.
  delivering_.swap(queued_);
  for (const auto& in : delivering_) Deliver(in);
  delivering_.clear();
}

void UiSystem::Deliver(const PointerInput& in) {
  if (in.pointerId < 0 || in.pointerId >= kMaxPointers) {
    log::Warn("ui: pointer id {} is outside 0..{}; ignored", in.pointerId, kMaxPointers - 1);
    return;
  }
  PointerState& s = pointers_[static_cast<size_t>(in.pointerId)];
  PointerEvent e{in.pointerId, in.position, in.position - s.lastPosition, s.pressPosition};
  switch (in.kind) {
  case InputKind::Down:
    Down(s, e);
    break;
  case InputKind::Move:
    Move(s, e);
    break;
  case InputKind::Up:
    Up(s, e);
    break;
  }
  s.lastPosition = in.position;
}

void UiSystem::Down(PointerState& s, PointerEvent& e) {
  if (s.down) Up(s, e); // a lost release: finish the old touch first
  Graphic* hit = HitTest(e.position);
  s = PointerState{};
  s.down = s.eligibleForClick = true;
  s.pressPosition = e.pressPosition = e.position;
  e.delta = glm::vec2(0);
  s.press = FindHandler(hit, kPointerPress);
  s.drag = FindHandler(hit, kPointerDrag);
  if (PointerHandler* h = s.press.Get()) h->OnPointerDown(e);
}

void UiSystem::Move(PointerState& s, PointerEvent& e) {
  if (!s.down) return;
  PointerHandler* drag = s.drag.Get();
  if (!s.dragging && drag && glm::length(e.position - s.pressPosition) >= kDragThreshold) {
    s.dragging = true;
    drag->OnBeginDrag(e);
    // A drag taken by another handler (a scroll view under a button) cancels the press.
    if (PointerHandler* press = s.press.Get(); press && press != drag) {
      press->OnPointerUp(e);
      s.press.Reset();
      s.eligibleForClick = false;
    }
  }
  if (s.dragging && (drag = s.drag.Get())) drag->OnDrag(e);
}

void UiSystem::Up(PointerState& s, PointerEvent& e) {
  if (!s.down) return;
  Layout(); // the press may have moved or hidden widgets
  if (PointerHandler* press = s.press.Get()) {
    press->OnPointerUp(e);
    if (s.eligibleForClick && FindHandler(HitTest(e.position), kPointerPress) == press) press->OnPointerClick(e);
  }
  if (PointerHandler* drag = s.drag.Get(); drag && s.dragging) drag->OnEndDrag(e);
  s = PointerState{};
}

} // namespace engine
