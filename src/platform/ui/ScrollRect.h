#pragma once
// ScrollRect (scroll view): drags its content inside the viewport, clamped to the content's
// edges, and keeps its scrollbars in step both ways.

#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace engine {

class ScrollRect : public PointerHandler {
public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport; // its own rectangle when none is set
  bool horizontal = true, vertical = true;
  Ref<Scrollbar> horizontalScrollbar, verticalScrollbar;
  Hooks<glm::vec2> onValueChanged;

  // 0..1 per axis: 0 shows the content's left (bottom) edge, 1 its right (top) edge.
  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);
  bool dragging() const { return dragging_; }

  int pointerKindsHandled() const override { return kPointerDrag; }
  void OnBeginDrag(const PointerEvent&) override { dragging_ = true; }
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent&) override { dragging_ = false; }
  void OnFirstFrame() override;

private:
  UiRect viewRect() const;
  void ClampContent();
  void SyncScrollbars();
  void SetAxis(int axis, float t);
  bool dragging_ = false;
};

} // namespace engine
