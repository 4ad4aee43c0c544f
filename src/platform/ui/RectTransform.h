#pragma once
// RectTransform: a widget's rectangle, laid out inside its parent's rectangle by anchors, pivot,
// offset and size. UI space is in pixels with the origin at the bottom left of the screen and y up;
// a Canvas at the root stands for the whole screen. Offsets and sizes are in canvas units, which
// the canvas scales to pixels (Canvas::scale()); the rectangles computed are in pixels.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

struct UiRect {
  glm::vec2 min{0}, max{0};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  UiRect Intersect(const UiRect& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
};

class RectTransform : public Component {
public:
  glm::vec2 anchorMin{0.5f}; // in the parent's rectangle, 0..1
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};         // in this rectangle, 0..1
  glm::vec2 anchoredPosition{0}; // pivot offset from the anchors' reference point, canvas units
  glm::vec2 sizeDelta{100, 100}; // size beyond the anchors' span, canvas units

  // Stretch to fill the parent, with insets (left, bottom) and (right, top).
  void Stretch(glm::vec2 insetMin = glm::vec2(0), glm::vec2 insetMax = glm::vec2(0));
  // Fixed size at one anchor point of the parent.
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivotAt = glm::vec2(0.5f));

  // This rectangle inside `parent` (local scale of the transform applied about the pivot), with
  // `canvasScale` pixels to a canvas unit.
  UiRect ComputeIn(const UiRect& parent, float canvasScale = 1) const;
  // This rectangle in UI space now, from the parent chain (the screen at a Canvas).
  UiRect worldRect() const;
  // Pixels per unit of the canvas this widget is on (1 off any canvas).
  float canvasScale() const;
  // The rectangle of the last layout pass (what hit testing used).
  const UiRect& laidOutRect() const { return laidOut_; }

  // The parent's RectTransform, or nullptr at a canvas root.
  RectTransform* parentRect() const;

private:
  friend class UiSystem;
  UiRect WorldRectAt(float canvasScale) const;
  UiRect laidOut_;
};

} // namespace engine
