/*
 * Shows the stored auto-shot switch on a button and drives a reticle from what lies under the
 * middle of the view. The two components share no state. In the reticle, OnFrame first settles
 * `shoot` from the ray, then ShowPieces applies the visibility of the component's own image, and
 * shootcrosshair comes last, so its choice of active pieces wins over the one before it.
 */
#include "loadout/AutoFireCompanions.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/store/StoreSystem.h"
#include "player/InputControl.h"
#include "state/PrefKeys.h"

engine::Ref<CrosshairCOntroller> CrosshairCOntroller::instance;

namespace {
constexpr float kToSetStateDelay = 1;

// Acts only on a change, because the reticle calls this for its pieces on each frame.
void Show(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

engine::Image* ImageOf(const engine::Ref<engine::SceneObject>& o) {
  return o ? o->GetComponent<engine::Image>() : nullptr;
}
} // namespace

void BtnAutoFire::OnCreate() {
  SetFireState();
  Schedule("ToSetState", kToSetStateDelay, [this] { ToSetState(); });
}

// An absent value reads as 0, so the first click stores 1. A stored value other than 0 goes back
// to 0.
void BtnAutoFire::OnAutoFireClick() {
  engine::PreferenceStore& prefs = engine::Prefs();
  prefs.WriteInt(PrefKeys::kAutoShot, prefs.ReadInt(PrefKeys::kAutoShot, 0) == 0 ? 1 : 0);
  SetFireState();
}

void BtnAutoFire::SetFireState() {
  if (engine::Prefs().ReadInt(PrefKeys::kAutoShot, 0) != 1 && btnAutoFireImage && !autoFireSprites.empty())
    btnAutoFireImage->sprite = autoFireSprites[0];
}

// A later reticle replaces an earlier one here.
void CrosshairCOntroller::OnCreate() { instance = this; }

void CrosshairCOntroller::OnFirstFrame() { anim = object().GetComponent<engine::Animator>(); }

void CrosshairCOntroller::OnFrame() {
  const auto* world = engine().GetSystem<engine::PhysicsWorld>();
  engine::RaycastHit hit;
  if (Cam && world) {
    const engine::Ray ray = Cam->ViewportPointToRay({0.5f, 0.5f});
    if (world->Raycast(ray.origin, ray.direction, hit) && hit.object)
      shoot = hit.object->CompareTag("Flesh") || hit.object->CompareTag("HeadShot");
  }
  if (anim && controller) anim->SetBool("Walk", glm::length(controller->moveInput) > 0);
  const auto* own = object().GetComponent<engine::Image>();
  ShowPieces(own && own->enabled());
  shootcrosshair();
}

// The two lists are hidden differently. Ordinary pieces are switched as whole objects, while
// on-target pieces only have their image enabled or disabled, which leaves their active state for
// shootcrosshair to set from `shoot`.
void CrosshairCOntroller::ShowPieces(bool shown) {
  for (const auto& piece : crosshairobj) Show(piece, shown);
  for (const auto& piece : shootcrosshairobj)
    if (engine::Image* image = ImageOf(piece)) image->SetEnabled(shown);
}

void CrosshairCOntroller::shootcrosshair() {
  if (shoot && anim) anim->SetTrigger("shoot");
  for (const auto& piece : crosshairobj)
    if (engine::Image* image = ImageOf(piece)) image->color = shoot ? glm::vec4(1, 0, 0, 1) : newCol;
  if (!crosshairobj.empty()) Show(crosshairobj[0], false);
  for (const auto& piece : shootcrosshairobj) Show(piece, shoot);
}

void CrosshairCOntroller::Cross(bool value) {
  for (const auto& piece : crosshairobj) Show(piece, value);
}
