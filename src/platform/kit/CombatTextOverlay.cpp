/*
 * Shows damage numbers on a canvas from a fixed set of text slots. OnCreate builds the slots, Show
 * claims one and stamps it with a serial, and OnLateFrame ages the live ones and frees each at
 * kLifetime. Show and OnLateFrame both go through Place, which follows the anchor and sets the
 * fade, so a number is already in position in the frame it appears.
 */
#include "platform/kit/CombatTextOverlay.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include <charconv>
#include <cmath>

namespace engine {

CombatTextOverlay* CombatTextOverlay::Find(const Engine& engine) {
  return engine.FindObjectOfType<CombatTextOverlay>();
}

void CombatTextOverlay::OnCreate() {
  if (!object().GetComponent<RectTransform>()) object().AddComponent<RectTransform>();
  canvas_ = object().GetComponent<Canvas>();
  if (!canvas_) canvas_ = object().AddComponent<Canvas>();
  slots_.reserve(static_cast<size_t>(slotCount_));
  for (int i = 0; i < slotCount_; ++i) {
    SceneObject* o = object().CreateChild("DamageNumber");
    auto* rect = o->AddComponent<RectTransform>();
    // Both anchors at zero make anchoredPosition count from the canvas's zero corner, as the
    // screen position in Place does.
    rect->anchorMin = rect->anchorMax = glm::vec2(0);
    rect->sizeDelta = {160, 48};
    auto* text = o->AddComponent<Text>();
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->wrap = false;
    text->SetEnabled(false);
    Slot slot;
    slot.text = text;
    slots_.push_back(slot);
  }
}

void CombatTextOverlay::Show(Ref<SceneObject> anchor, const glm::vec3& point, float value, DamageTextKind kind,
                             bool kill) {
  if (slots_.empty()) return;
  Slot* pick = nullptr;
  for (auto& s : slots_) {
    if (!s.live) {
      pick = &s;
      break;
    }
    // With no free slot the loop runs to the end and leaves the lowest serial, the number shown
    // longest ago.
    if (!pick || s.shownAt < pick->shownAt) pick = &s;
  }
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(std::lround(value))).ptr;
  Text& text = *pick->text;
  text.text.assign(digits, end);
  text.color = kind == DamageTextKind::HeadShot ? kHeadShotColor : kBodyColor;
  text.fontSize = kill ? kFontSize * kKillFontScale : kFontSize;
  pick->anchor = anchor;
  pick->point = anchor ? anchor->transform.position() : point;
  pick->age = 0;
  pick->live = true;
  // A serial, not a time, so numbers shown in the same frame still have an order.
  pick->shownAt = ++serial_;
  text.SetEnabled(true);
  Place(*pick, canvas_ ? canvas_->scale() : 1.f);
}

void CombatTextOverlay::OnLateFrame() {
  const float scale = canvas_ ? canvas_->scale() : 1.f;
  const float dt = engine().time().deltaTime;
  for (auto& s : slots_) {
    if (!s.live) continue;
    s.age += dt;
    if (s.age >= kLifetime) {
      s.live = false;
      s.text->SetEnabled(false);
      continue;
    }
    Place(s, scale);
  }
}

void CombatTextOverlay::Place(Slot& s, float scale) {
  // While the anchor lives its position is stored, so once it is gone the number stays at the last
  // place seen.
  if (SceneObject* a = s.anchor.Get()) s.point = a->transform.position();
  // At age 0.2 of 0.8, k is 0.25: alpha is 0.75 and the number has risen 15 canvas units.
  const float k = std::min(s.age / kLifetime, 1.f);
  s.alpha = 1.f - k;
  s.text->color.a = s.alpha;
  const Camera* cam = Camera::Main(engine());
  const glm::vec3 screen = cam ? cam->WorldToScreenPoint(s.point) : glm::vec3(0, 0, -1);
  // Behind the camera a number has nowhere to be.
  s.text->tint.a = screen.z > 0 ? 1.f : 0.f;
  auto* rect = s.text->object().GetComponent<RectTransform>();
  // Dividing by the canvas scale turns screen pixels into canvas units; the floor keeps a zero
  // scale from dividing by zero.
  rect->anchoredPosition = glm::vec2(screen) / std::max(scale, 1e-4f) + glm::vec2(0, kRise * k);
}

int CombatTextOverlay::liveCount() const {
  int n = 0;
  for (auto& s : slots_) n += s.live ? 1 : 0;
  return n;
}

} // namespace engine
