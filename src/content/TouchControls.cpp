#include "content/TouchControls.h"

#include "content/UiKit.h"
#include "loadout/HudLayout.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/InputNames.h"
#include "platform/input/OnScreenButton.h"
#include "platform/input/OnScreenLookArea.h"
#include "platform/input/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <array>
#include <cmath>
#include <numbers>

namespace content {

namespace {
namespace names = engine::input;

// Reference-screen sizes: the canvas scales them (and the safe margin) with the screen.
constexpr float kMargin = 24, kStickSize = 180, kKnobSize = 80, kFireSize = 120, kButtonSize = 80;
constexpr float kSecondFireSize = 100;
constexpr float kRestAlpha = 0.6f;
constexpr glm::vec4 kRestColour{1, 1, 1, kRestAlpha}, kPressedColour{1, 0.85f, 0.35f, 1};
constexpr glm::vec4 kFireRest{1, 0.5f, 0.45f, kRestAlpha};
// Centre of the stick and of the fire button from their bottom corners; the second fire button
// sits above the stick, in reach of the thumb that steers.
constexpr float kStickCentre = kMargin + kStickSize / 2, kFireCentre = kMargin + kFireSize / 2;
constexpr glm::vec2 kSecondFireCentre{kStickCentre + 40, kMargin + kStickSize + 40 + kSecondFireSize / 2};

// A small button on the arc around the fire button: angle in degrees from straight left (0) to
// straight up (90), radius from the fire button's centre.
struct ArcButton {
  std::string_view rigName;
  const char* label;
  float radius, degrees;
};
// Zoom and reload sit nearest the fire thumb, the movement buttons and the rarer ones further out.
constexpr std::array<ArcButton, 7> kArc{{{names::kReload, "RELOAD", 165, 0},
                                         {names::kZoom, "ZOOM", 165, 30},
                                         {names::kJump, "JUMP", 165, 60},
                                         {names::kCrouch, "CROUCH", 165, 90},
                                         {names::kSprint, "SPRINT", 255, 15},
                                         {names::kFireMode, "MODE", 255, 45},
                                         {names::kSelectNextWeapon, "SWAP", 255, 75}}};

engine::SpritePtr DiscSprite() { return TouchDiscSprite(); }

// The rig's controls are drawn by their widgets here, not by themselves.
class WidgetButton : public engine::OnScreenButton {
public:
  using OnScreenButton::OnScreenButton;
  void OnLateFrame() override {}
};
class WidgetStick : public engine::OnScreenStick {
public:
  void OnLateFrame() override {}
};

// Keeps a control's touch area on its widget's laid-out rectangle, lights the widget while the
// control is held, and moves the stick's knob.
class TouchControlView : public engine::Component {
public:
  engine::Ref<engine::OnScreenControl> control;
  engine::Ref<engine::Image> face;
  glm::vec4 restColour = kRestColour;
  engine::Ref<WidgetStick> stick;
  engine::Ref<engine::RectTransform> knob;

  void OnLateFrame() override {
    Follow();
    const bool held = control->pointer() != engine::OnScreenControl::kNoPointer;
    face->color = held ? kPressedColour : restColour;
    if (stick && knob) knob->anchoredPosition = stick->value() * (rect()->sizeDelta.x / 2);
  }

  void OnActivate() override { Follow(); }

private:
  engine::RectTransform* rect() const { return object().GetComponent<engine::RectTransform>(); }
  void Follow() {
    const auto* ui = engine::UiSystem::Of(engine());
    const auto* rect = object().GetComponent<engine::RectTransform>();
    if (!ui || !rect) return;
    const engine::UiRect laidOut = rect->laidOutRect();
    const glm::vec2 screen = glm::max(ui->screenSize(), glm::vec2(1));
    if (laidOut.size().x <= 0) return; // not laid out yet
    control->area = {laidOut.min / screen, laidOut.size() / screen};
  }
};

// A round widget at `position` (canvas units) from the bottom corner of its side.
engine::SceneObject* Disc(engine::SceneObject& layout, std::string name, bool right, glm::vec2 position, float size) {
  const glm::vec2 corner(right ? 1.f : 0.f, 0.f);
  engine::SceneObject* o = ui::Box(layout, std::move(name), corner, {right ? -position.x : position.x, position.y},
                                   {size, size}, glm::vec4(1));
  auto* face = o->GetComponent<engine::Image>();
  face->sprite = DiscSprite();
  face->raycastTarget = false; // presses go to the control, not the UI
  return o;
}

template <typename Control>
TouchControlView* Attach(engine::SceneObject& o, Control* control, glm::vec4 restColour = kRestColour) {
  auto* view = o.AddComponent<TouchControlView>();
  view->control = control;
  view->face = o.GetComponent<engine::Image>();
  view->restColour = restColour;
  return view;
}

// Movable in the layout editor under "<layout>/<control>".
void Movable(engine::SceneObject& control) { MakeMovable(control, control.parent()->name() + "/" + control.name()); }

void AddButton(engine::SceneObject& layout, std::string name, std::string_view rigName, const char* label, bool right,
               glm::vec2 position, float size, glm::vec4 restColour, float fontSize) {
  engine::SceneObject* o = Disc(layout, std::move(name), right, position, size);
  ui::Label(*o, "Label", label, {0.5f, 0.5f}, {0, 0}, {size, size}, fontSize);
  Attach(*o, o->AddComponent<WidgetButton>(std::string(rigName)), restColour);
  Movable(*o);
}

void AddStick(engine::SceneObject& layout, bool right) {
  engine::SceneObject* base = Disc(layout, "MoveStick", right, {kStickCentre, kStickCentre}, kStickSize);
  auto* stick = base->AddComponent<WidgetStick>();
  engine::SceneObject* knob = ui::Box(*base, "Knob", {0.5f, 0.5f}, {0, 0}, {kKnobSize, kKnobSize}, glm::vec4(1));
  auto* knobFace = knob->GetComponent<engine::Image>();
  knobFace->sprite = DiscSprite();
  knobFace->raycastTarget = false;
  TouchControlView* view = Attach(*base, stick);
  view->stick = stick;
  view->knob = knob->GetComponent<engine::RectTransform>();
  Movable(*base);
}

// Lights a UI button's face from its pressed and interactable state.
class PressedFace : public engine::Component {
public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> face;
  void OnLateFrame() override {
    if (!button || !face) return;
    face->color = !button->interactable() ? glm::vec4(0.45f, 0.45f, 0.45f, 0.45f)
                                          : (button->pressed() ? kPressedColour : kRestColour);
  }
};
} // namespace

engine::SpritePtr TouchDiscSprite() {
  // A filled disc with a bright rim.
  static const engine::SpritePtr disc = ui::ShadedSprite("TouchDisc", 96, [](float x, float y) {
    const float r = std::hypot(x, y);
    if (r > 1) return glm::vec2(0);
    return r > 0.88f ? glm::vec2(1, 0.95f) : glm::vec2(0.12f, 0.55f);
  });
  return disc;
}

void ShowPressedLikeTouchControls(engine::SceneObject& o) {
  auto* face = o.AddComponent<PressedFace>();
  face->button = o.GetComponent<engine::Button>();
  face->face = o.GetComponent<engine::Image>();
}

void BuildTouchControls(engine::SceneObject& layout, bool inverted) {
  const bool fireRight = !inverted;
  // First, so every control above it is asked before it: a drag anywhere on the fire side looks.
  auto* look = layout.CreateChild("LookArea")->AddComponent<engine::OnScreenLookArea>();
  look->area = fireRight ? glm::vec4(0.4f, 0, 0.6f, 1) : glm::vec4(0, 0, 0.6f, 1);
  AddStick(layout, !fireRight);
  AddButton(layout, "Fire", names::kFire, "FIRE", fireRight, {kFireCentre, kFireCentre}, kFireSize, kFireRest, 26);
  AddButton(layout, "SecondFire", names::kFire, "FIRE", !fireRight, kSecondFireCentre, kSecondFireSize, kFireRest, 22);
  for (const ArcButton& b : kArc) {
    const float a = b.degrees * std::numbers::pi_v<float> / 180;
    const glm::vec2 offset(b.radius * std::cos(a), b.radius * std::sin(a));
    AddButton(layout, std::string(b.rigName), b.rigName, b.label, fireRight,
              {kFireCentre + offset.x, kFireCentre + offset.y}, kButtonSize, kRestColour, 15);
  }
}

} // namespace content
