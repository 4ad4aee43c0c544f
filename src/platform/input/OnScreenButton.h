#pragma once
// OnScreenButton: holds one rig button while touched.

#include "platform/input/OnScreenControl.h"

#include <string>

namespace engine {

class OnScreenButton : public OnScreenControl {
public:
  OnScreenButton() = default;
  explicit OnScreenButton(std::string button) : button(std::move(button)) {}

  std::string button; // the rig button's name, also its label

  bool held() const { return pointer() != kNoPointer; }
  void OnLateFrame() override; // draws the button and its label

protected:
  void OnPointerDown(const glm::vec2&) override;
  void OnPointerMove(const glm::vec2&) override {}
  void OnRelease() override;
};

} // namespace engine
