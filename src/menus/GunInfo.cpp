/*
 * Copies a gun's stored unlock into isBought on creation, writes both together on a purchase, and
 * turns the model at a rate scaled by frame time.
 */
#include "menus/GunInfo.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "state/GameManager.h"

void GunInfo::OnCreate() { isBought = GetBuyState() > 0; }

void GunInfo::OnFrame() { transform().Rotate(gunRotation * engine().time().deltaTime); }

int GunInfo::GetBuyState() { return GameManager::Instance().GetGunUnlock(GunPrefID); }

void GunInfo::SetBuyState() {
  GameManager::Instance().SetGunUnlock(GunPrefID);
  isBought = true;
}
