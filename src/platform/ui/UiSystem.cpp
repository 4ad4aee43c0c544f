/*
 * Flattens the widgets below each canvas into arrays, lays them out in pixels and turns queued
 * pointer input into handler calls. Layout fills drawList_ in drawing order, and HitTest reads it
 * from the back. Input lays out before it delivers the queue, since hits are judged by the
 * rectangles of the last layout. Each pointer id has its own PointerState, which carries the press
 * and drag handlers chosen in Down through Move to Up.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <utility>

namespace engine {

UiSystem* UiSystem::Of(const Engine& engine) { return engine.GetSystem<UiSystem>(); }

UiRect UiSystem::ScreenRect(const Engine& engine) {
  // Without a UiSystem in the engine, a 1280 × 720 screen is assumed.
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

void UiSystem::AddCanvas(Canvas& canvas) {
  canvases_.emplace_back(&canvas);
  canvasesChanged_ = true;
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  // References whose canvas is already gone are swept out along the way.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
  canvasesChanged_ = true;
}

void UiSystem::Layout() {
  // Only the flattened trees are kept between calls. Rectangles and the draw list are worked out
  // each time, because offsets and sizes can change without the scene's structure changing.
  if (canvasesChanged_ || treesVersion_ != SceneObject::structureVersion()) RebuildTrees();
  drawList_.clear();
  // Sort order, then the order the canvases came in (std::stable_sort takes a buffer every call).
  sorted_ = trees_;
  // The order is the tree's index and so unique, which makes the result of std::sort definite: of
  // two canvases with equal sortOrder, the one added later comes later and lies on top.
  auto key = [](const CanvasTree& t) { return std::pair(t.canvas ? t.canvas->sortOrder : 0, t.order); };
  std::sort(sorted_.begin(), sorted_.end(), [&](const CanvasTree& a, const CanvasTree& b) { return key(a) < key(b); });
  const UiRect screen{glm::vec2(0), screenSize_};
  for (const CanvasTree& tree : sorted_)
    if (tree.canvas && tree.canvas->isActiveAndEnabled()) LayoutTree(tree, screen);
}

void UiSystem::RebuildTrees() {
  trees_.clear();
  nodes_.clear();
  graphics_.clear();
  for (const Ref<Canvas>& canvas : canvases_) {
    const auto begin = static_cast<uint32_t>(nodes_.size());
    if (canvas)
      if (auto* rt = canvas->object().GetComponent<RectTransform>()) AddTree(*rt, begin);
    // A canvas without a RectTransform still gets an entry, with an empty node range that
    // LayoutTree passes straight over.
    trees_.push_back({canvas, begin, static_cast<uint32_t>(nodes_.size()), static_cast<uint32_t>(trees_.size())});
  }
  nodeFrames_.resize(nodes_.size());
  treesVersion_ = SceneObject::structureVersion();
  canvasesChanged_ = false;
}

// Parents before children, so later entries draw over earlier ones. Objects without a
// RectTransform are not part of the UI, nor is anything below them.
void UiSystem::AddTree(RectTransform& rt, uint32_t parent) {
  SceneObject& o = rt.object();
  const auto index = static_cast<uint32_t>(nodes_.size());
  const auto graphicsBegin = static_cast<uint32_t>(graphics_.size());
  // An object's graphics are gathered before going down to its children, so they stay one unbroken
  // range in graphics_.
  for (auto& c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get())) graphics_.push_back(g);
  nodes_.push_back({&rt, o.GetComponent<Canvas>(), o.GetComponent<RectMask>() != nullptr, parent, 0, graphicsBegin,
                    static_cast<uint32_t>(graphics_.size())});
  Transform& t = o.transform;
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* childRect = t.GetChild(i)->object().GetComponent<RectTransform>()) AddTree(*childRect, index);
  // Known only once the children are in: a node's subtree is the range from its index up to end.
  // The node is reached by index because the recursion grows nodes_ and may move its elements.
  nodes_[index].end = static_cast<uint32_t>(nodes_.size());
}

// A canvas root covers the screen; `scale`, the pixels per unit of the canvas above, is set anew
// at every canvas. Inactive or dying objects are passed over with what is below them.
void UiSystem::LayoutTree(const CanvasTree& tree, const UiRect& screen) {
  for (uint32_t i = tree.begin; i < tree.end;) {
    const TreeNode& node = nodes_[i];
    RectTransform& rt = *node.rect;
    SceneObject& o = rt.object();
    const bool root = i == tree.begin;
    // Jumping to end skips the whole subtree. The root is not tested here, as Layout has already
    // checked its canvas.
    if (!root && (!o.activeSelf() || o.isDestroyed())) {
      i = node.end;
      continue;
    }
    // Parents stand before their children in nodes_, so the parent's rectangle and frame are
    // already those of this pass.
    const UiRect& parent = root ? screen : nodes_[node.parent].rect->laidOut_;
    NodeFrame& frame = nodeFrames_[i];
    // Clip and scale are inherited by copy, so what a node changes reaches its descendants but not
    // its siblings.
    frame = root ? NodeFrame{screen, 1.f} : nodeFrames_[node.parent];
    if (node.canvas) {
      rt.laidOut_ = parent;
      frame.scale = node.canvas->ScaleFor(screenSize_);
    } else {
      rt.laidOut_ = rt.ComputeIn(parent, frame.scale);
    }
    // Narrowing the clip before the graphics are listed makes a mask cut its own object's graphics
    // as well as those below it.
    if (node.mask) frame.clip = frame.clip.Intersect(rt.laidOut_);
    for (uint32_t g = node.graphicsBegin; g < node.graphicsEnd; ++g)
      if (graphics_[g]->isActiveAndEnabled()) drawList_.push_back({graphics_[g], rt.laidOut_, frame.clip, frame.scale});
    ++i;
  }
}

Graphic* UiSystem::HitTest(glm::vec2 position) const {
  // From the last drawn to the first, so the topmost graphic wins. One that is not a
  // raycastTarget, or is clipped away at this point, lets the pointer through to what lies
  // beneath.
  for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it)
    if (it->graphic->raycastTarget && it->rect.Contains(position) && it->clip.Contains(position)) return it->graphic;
  return nullptr;
}

PointerHandler* UiSystem::FindHandler(Graphic* hit, int kinds) {
  // Climbs from the hit object to the nearest one with a matching handler, so a touch on a label
  // inside a button reaches the button. Sharing one bit with kinds is enough to match.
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
  // Set after the switch because Down and Up reset the whole state; the next event's delta is
  // measured from here.
  s.lastPosition = in.position;
}

void UiSystem::Down(PointerState& s, PointerEvent& e) {
  if (s.down) Up(s, e); // a lost release: finish the old touch first
  Graphic* hit = HitTest(e.position);
  s = PointerState{};
  s.down = s.eligibleForClick = true;
  s.pressPosition = e.pressPosition = e.position;
  e.delta = glm::vec2(0);
  // Press and drag are looked up separately and may differ: a toggle inside a scroll view takes
  // the press while the scroll view takes the drag.
  s.press = FindHandler(hit, kPointerPress);
  s.drag = FindHandler(hit, kPointerDrag);
  if (PointerHandler* h = s.press.Get()) h->OnPointerDown(e);
}

void UiSystem::Move(PointerState& s, PointerEvent& e) {
  if (!s.down) return;
  PointerHandler* drag = s.drag.Get();
  // Movement below the threshold reaches no handler, so a slightly unsteady tap still counts as a
  // click.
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
  // Fetched again, since the handlers called above may have removed the drag's target.
  if (s.dragging && (drag = s.drag.Get())) drag->OnDrag(e);
}

void UiSystem::Up(PointerState& s, PointerEvent& e) {
  if (!s.down) return;
  Layout(); // the press may have moved or hidden widgets
  if (PointerHandler* press = s.press.Get()) {
    press->OnPointerUp(e);
    // A click needs the release to find the same handler as the press, so sliding off a button
    // before letting go does not click it.
    if (s.eligibleForClick && FindHandler(HitTest(e.position), kPointerPress) == press) press->OnPointerClick(e);
  }
  if (PointerHandler* drag = s.drag.Get(); drag && s.dragging) drag->OnEndDrag(e);
  s = PointerState{};
}

} // namespace engine
