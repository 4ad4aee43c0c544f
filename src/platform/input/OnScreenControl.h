#pragma once
// OnScreenControl: the base of the touch controls drawn over the game (stick, look area,
// buttons). A touch or an uncaptured mouse press inside its area belongs to it until released;
// the topmost control (the last one activated) takes it. Switching a control off releases what
// it held, so a hidden fire button never stays pressed.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class TouchInputRig;

class OnScreenControl : public Component {
public:
  glm::vec4 area{0, 0, 0.2f, 0.2f}; // normalised screen rect: x, y, width, height from the bottom left

  // Whether a screen point (pixels, origin bottom left) lies in the area.
  bool Contains(const glm::vec2& pixel) const;
  // The area in pixels.
  glm::vec4 PixelArea() const;
  // The pointer it holds, or kNoPointer.
  int pointer() const { return pointer_; }
  static constexpr int kNoPointer = -1000;

  // Called by the input system.
  void Press(int pointerId, const glm::vec2& pixel);
  void Move(const glm::vec2& pixel) { OnPointerMove(pixel); }
  void Lift();

  void OnActivate() override;
  void OnDeactivate() override;

protected:
  virtual void OnPointerDown(const glm::vec2& pixel) = 0;
  virtual void OnPointerMove(const glm::vec2& pixel) = 0;
  // Lifted, or switched off: drop every value written.
  virtual void OnRelease() = 0;
  // The rig of this engine, or nullptr.
  TouchInputRig* rig() const;
  // Draws a rect in pixels when a renderer is there.
  void DrawRect(const glm::vec4& pixels, const glm::vec4& color) const;
  void DrawLabel(const glm::vec2& topLeft, std::string_view text) const;

private:
  int pointer_ = kNoPointer;
};

} // namespace engine
