#include "player/WeaponBehavior.h"

#include "platform/core/Engine.h"

// A freshly selected weapon gets its first frame only next frame; the reticle reads its aim
// geometry this frame already.
void WeaponBehavior::InitializeWeapon() { UpdateAimGeometry(); }

void WeaponBehavior::OnFrame() { UpdateAimGeometry(); }

void WeaponBehavior::UpdateAimGeometry() {
  // Shots fly along the forward direction of the weapon's parent (the mount's pivot).
  const engine::Transform* parent = transform().parent();
  weaponLookDirection = parent ? parent->forward() : transform().forward();
  if (shotOrigin)
    origin = shotOrigin->transform.position();
  else if (muzzleFlash)
    origin = muzzleFlash->transform.position() - muzzleFlash->transform.forward() * shotOriginDist;
  else
    origin = transform().position();
}
