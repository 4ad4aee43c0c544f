/*
 * Scrolls by changing the content's anchoredPosition; the scroll position itself is not stored but
 * measured from the view's and the content's world rectangles when asked for. A drag or
 * SetNormalizedPosition moves the content, brings the scrollbars in step and then fires
 * onValueChanged. In the other direction, hooks added on the first frame pass a scrollbar's new
 * value to SetAxis.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace engine {

UiRect ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v->worldRect();
  auto* own = object().GetComponent<RectTransform>();
  return own ? own->worldRect() : UiRect{};
}

glm::vec2 ScrollRect::normalizedPosition() const {
  RectTransform* c = content.Get();
  if (!c) return glm::vec2(0);
  const UiRect view = viewRect(), box = c->worldRect();
  glm::vec2 t(0);
  for (int axis = 0; axis < 2; ++axis) {
    // Slack is how many pixels the content exceeds the view by. Content 300 wide in a view of 100
    // has a slack of 200; with its left edge 50 pixels left of the view's, the position is 50 /
    // 200 = 0.25.
    const float slack = box.size()[axis] - view.size()[axis];
    t[axis] = slack > 0 ? std::clamp((view.min[axis] - box.min[axis]) / slack, 0.f, 1.f) : 0.f;
  }
  return t;
}

void ScrollRect::SetAxis(int axis, float t) {
  RectTransform* c = content.Get();
  if (!c) return;
  const UiRect view = viewRect(), box = c->worldRect();
  const float slack = std::max(0.f, box.size()[axis] - view.size()[axis]);
  // Solves normalizedPosition for the content's min edge: t = 0.25 with a slack of 200 wants it 50
  // pixels before the view's. The distance still to go is in pixels, so it is divided down to
  // canvas units.
  c->anchoredPosition[axis] += ((view.min[axis] - std::clamp(t, 0.f, 1.f) * slack) - box.min[axis]) / c->canvasScale();
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  SetAxis(0, position.x);
  SetAxis(1, position.y);
  SyncScrollbars();
  onValueChanged.Fire(normalizedPosition());
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  RectTransform* c = content.Get();
  if (!c) return;
  // The finger moves in pixels, the content's offset is in canvas units.
  c->anchoredPosition += glm::vec2(horizontal ? e.delta.x : 0, vertical ? e.delta.y : 0) / c->canvasScale();
  // Clamping comes before the two calls below so that scrollbars and listeners get the settled
  // position, not one past an edge.
  ClampContent();
  SyncScrollbars();
  onValueChanged.Fire(normalizedPosition());
}

void ScrollRect::OnFirstFrame() {
  if (Scrollbar* h = horizontalScrollbar.Get()) h->onValueChanged.Add(*this, [this](float v) { SetAxis(0, v); });
  if (Scrollbar* v = verticalScrollbar.Get()) v->onValueChanged.Add(*this, [this](float t) { SetAxis(1, t); });
  ClampContent();
  SyncScrollbars();
}

// Content larger than the view keeps covering it; smaller content sits at the view's top left.
void ScrollRect::ClampContent() {
  RectTransform* c = content.Get();
  if (!c) return;
  const UiRect view = viewRect(), box = c->worldRect();
  const float scale = c->canvasScale();
  for (int axis = 0; axis < 2; ++axis) {
    // In pixels. With a view of 0..100, content at 20..220 shifts by -20 and content at -150..50
    // by +50. Content larger than the view can leave only one of its edges uncovered, so one
    // branch per axis is enough.
    float shift = 0;
    if (box.size()[axis] <= view.size()[axis])
      shift = axis == 0 ? view.min.x - box.min.x : view.max.y - box.max.y;
    else if (box.min[axis] > view.min[axis])
      shift = view.min[axis] - box.min[axis];
    else if (box.max[axis] < view.max[axis])
      shift = view.max[axis] - box.max[axis];
    c->anchoredPosition[axis] += shift / scale;
  }
}

void ScrollRect::SyncScrollbars() {
  RectTransform* c = content.Get();
  if (!c) return;
  const glm::vec2 t = normalizedPosition();
  const glm::vec2 view = viewRect().size(), box = c->worldRect().size();
  Scrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
  for (int axis = 0; axis < 2; ++axis)
    if (bars[axis]) {
      // The handle shows the visible share: a view of 100 over content of 400 gives 0.25. Content
      // that fits, or has no extent, gives a full handle.
      bars[axis]->SetSize(box[axis] > 0 ? std::min(1.f, view[axis] / box[axis]) : 1.f);
      // Set without notifying, or the bar's hook would call SetAxis and move the content again.
      bars[axis]->SetValueWithoutNotify(t[axis]);
    }
}

} // namespace engine
