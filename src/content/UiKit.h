#pragma once
// Widget building blocks for the scene builders: canvases, panels, labels, buttons and bars.

#include "platform/core/Hooks.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace content::ui {

// Where a widget hangs on its parent (x from the left, y from the bottom).
inline constexpr glm::vec2 kTop{0.5f, 1.f}, kBottom{0.5f, 0.f}, kCentre{0.5f, 0.5f}, kRight{1.f, 0.5f};
inline constexpr glm::vec2 kTopLeft{0.f, 1.f}, kTopRight{1.f, 1.f}, kBottomLeft{0.f, 0.f};

// A screen-covering canvas as a root of `scene`.
engine::SceneObject* Canvas(engine::Scene& scene, std::string name, int sortOrder = 0);
// A child that fills its parent, with a background colour (transparent by default).
engine::SceneObject* Panel(engine::SceneObject& parent, std::string name, glm::vec4 color = glm::vec4(0));
// A child of a fixed size placed at an anchor of its parent.
engine::SceneObject* Box(engine::SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                         glm::vec2 size, glm::vec4 color = glm::vec4(0));
// A text widget placed like a Box.
engine::Text* Label(engine::SceneObject& parent, std::string name, std::string text, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, float fontSize = 28);
// Runs `owner.*action()` when `hooks` fire. The handler is tied to its owner and goes with it, so
// a hook list that outlives the component never reaches a destroyed one.
template <typename Owner> void Bind(engine::Hooks<>& hooks, Owner& owner, void (Owner::*action)()) {
  hooks.Add(owner, [target = &owner, action] { (target->*action)(); });
}
// From one button to the next in a row: a button's width and a gap as wide as the pause screen's.
inline constexpr float kButtonStep = 250;
// A button with a caption and no handler yet.
engine::Button* Button(engine::SceneObject& parent, std::string name, std::string caption, glm::vec2 anchor,
                       glm::vec2 position);
// A button with a caption whose click runs `owner.*action()` (see Bind).
template <typename Owner>
engine::Button* Button(engine::SceneObject& parent, std::string name, std::string caption, glm::vec2 anchor,
                       glm::vec2 position, Owner& owner, void (Owner::*action)()) {
  engine::Button* button = Button(parent, std::move(name), std::move(caption), anchor, position);
  Bind(button->onClick, owner, action);
  return button;
}
// A sprite whose pixels come from `shade(x, y)` in -1..1 across it: {brightness, alpha}.
engine::SpritePtr ShadedSprite(const char* name, int size, const std::function<glm::vec2(float, float)>& shade);
// A horizontally filled bar.
engine::Image* FillBar(engine::SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, glm::vec4 color);

} // namespace content::ui
