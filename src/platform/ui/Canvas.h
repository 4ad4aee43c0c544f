#pragma once
// Canvas: the root of a widget tree; it covers the whole screen. Canvases with a higher
// sortOrder draw over (and take touches before) lower ones.
//
// A canvas is laid out in its own units and scaled to the screen's pixels. By default it is
// designed for a 1280 × 720 reference screen and scaled so that the whole reference fits on any
// screen, landscape or portrait: widgets keep their proportions, text its share of the screen,
// and hit testing follows the pixels drawn.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

enum class CanvasScaleMode {
  ConstantPixelSize,   // one unit is `scaleFactor` pixels, whatever the screen
  ScaleWithScreenSize, // laid out for `referenceResolution`, scaled with the screen
};

// How a ScaleWithScreenSize canvas follows a screen of another shape than its reference.
enum class ScreenMatchMode {
  MatchWidthOrHeight, // follows the width (`matchWidthOrHeight` 0), the height (1) or a blend
  Expand,             // the smaller of the two scales: the whole reference stays on the screen
};

class Canvas : public Component {
public:
  static constexpr glm::vec2 kReferenceResolution{1280, 720};

  int sortOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution = kReferenceResolution;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.5f; // blended in log space, as phone UIs do
  float scaleFactor = 1;           // ConstantPixelSize only

  // Screen pixels per canvas unit on a screen of `screen` pixels.
  float ScaleFor(glm::vec2 screen) const;
  // The same on the UI system's screen now.
  float scale() const;

  void OnActivate() override;
  void OnDeactivate() override;
};

// RectMask: clips the widgets below it to its rectangle (a scroll view's viewport).
class RectMask : public Component {};

} // namespace engine
