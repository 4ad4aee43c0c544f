#include "modes/BombFuse.h"

#include "levelflow/GamePlayHandler.h"
#include "platform/core/Engine.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/Explosion.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "player/FPSPlayer.h"
#include "state/GameManager.h"

#include <algorithm>

namespace {
constexpr float kBlinkPeriod = 1.0f, kHurriedBlinkPeriod = 0.3f, kHurryBelow = 10;
constexpr float kShakeReach = 60;  // metres: beyond this the blast is only heard
constexpr float kShakeDegrees = 6; // the first kick at the bomb itself
constexpr int kShakeKicks = 8;
constexpr float kShakeKickTime = 0.06f;
} // namespace

// The label stands for the bomb on screen: it is up while the bomb is.
void BombFuse::OnActivate() { ShowLabel(!defused_ && !goneOff_); }
void BombFuse::OnDeactivate() {
  ShowLabel(false);
  HideDefuseHud(); // the bomb is gone: nothing to defuse
}

bool BombFuse::decided() const {
  GameManager& game = GameManager::Instance();
  const GamePlayHandler* flow = game.gamePlayHandler();
  return defused_ || goneOff_ || game.IsPlayerDie || (flow && flow->isComleted) || (levelDecided && levelDecided());
}

void BombFuse::HideDefuseHud() {
  FPSPlayer* p = player.Get();
  if (!p) return;
  if (p->bomDiffueseBtn && p->bomDiffueseBtn->object().activeSelf()) p->bomDiffueseBtn->object().SetActive(false);
  if (p->bomDiffueseTimerPopUP && p->bomDiffueseTimerPopUP->activeSelf()) p->bomDiffueseTimerPopUP->SetActive(false);
}

void BombFuse::ShowLabel(bool shown) {
  if (engine::Text* text = label.Get(); text && text->object().activeSelf() != shown) text->object().SetActive(shown);
}

// The inventory's defuse runs as its scheduled call of this name; calling it off is how a defuse
// that must not win is stopped before it reports success.
constexpr std::string_view kInventoryDefuse = "BombDefused";

void BombFuse::DefuseCompleted() {
  defusing_ = false;
  defused_ = true;
  ShowLabel(false);
  HideDefuseHud();
  if (blinker) blinker->SetActive(false);
}

void BombFuse::Blasted() {
  // Decided: the mission countdown and the defuse countdown must not fail the level a second time.
  GameManager::Instance().GameStoped = true;
}

void BombFuse::CallOffDefuse() {
  defusing_ = false;
  engine::WeaponInventory* inv = inventory.Get();
  if (!inv) return;
  inv->CancelScheduled(kInventoryDefuse);
  if (inv->bombDefuseAnimObj) inv->bombDefuseAnimObj->SetActive(false);
}

bool BombFuse::Running() const {
  const GameManager& game = GameManager::Instance();
  return !defusing_ && !defused_ && !goneOff_ && !game.GameStoped && !game.IsPlayerDie;
}

void BombFuse::OnFrame() {
  // Lost while defusing (the countdown ran out first): that result stands, the defuse wins nothing.
  if (defusing_ && GameManager::Instance().IsPlayerDie) CallOffDefuse();
  if (decided()) HideDefuseHud();
  // The fuse's own frame runs only while this one lets it.
  const bool running = Running();
  if (AutoTimerHandler* f = fuse.Get(); f && f->enabled() != running) f->SetEnabled(running);
  if (!running || !blinker) return;
  const AutoTimerHandler* f = fuse.Get();
  const float period = f && f->currentTime < kHurryBelow ? kHurriedBlinkPeriod : kBlinkPeriod;
  blinkClock_ += engine().time().deltaTime;
  if (blinkClock_ >= period) blinkClock_ -= period;
  blinker->SetActive(blinkClock_ < period * 0.5f);
}

void BombFuse::OnLateFrame() { PlaceLabel(); }

void BombFuse::PlaceLabel() {
  engine::Text* text = label.Get();
  if (!text) return;
  const engine::Camera* cam = engine::Camera::Main(engine());
  auto* rect = text->object().GetComponent<engine::RectTransform>();
  const bool shown = cam && rect && !defused_ && !goneOff_;
  const glm::vec3 screen =
      shown ? cam->WorldToScreenPoint(transform().position() + glm::vec3(0, labelHeight, 0)) : glm::vec3(0, 0, -1);
  // Behind the camera the label has nowhere to be.
  text->tint.a = screen.z > 0 ? 1.f : 0.f;
  if (screen.z > 0) rect->anchoredPosition = glm::vec2(screen) / std::max(rect->canvasScale(), 1e-4f);
}

void BombFuse::Defuse() {
  if (defused_ || goneOff_) return;
  defusing_ = true;
  if (AutoTimerHandler* f = fuse.Get()) f->SetEnabled(false);
}

void BombFuse::Interrupt() {
  if (!defusing_) return;
  CallOffDefuse();
  // The defuse had taken the controls and the weapon; the level goes on with both.
  if (GamePlayHandler* flow = GameManager::Instance().gamePlayHandler()) flow->GamePlayControlesOn();
  if (engine::WeaponInventory* inv = inventory.Get()) inv->SelectWeaponMenually(0, true);
}

void BombFuse::GoOff() {
  if (defused_ || goneOff_) return;
  goneOff_ = true;
  defusing_ = false;
  ShowLabel(false);
  HideDefuseHud();
  // The blast is at the bomb, wherever the player stands.
  if (FPSPlayer* p = player.Get()) p->blastPosForBombLevel = &object();
  engine::ExplosionShake().Fire(transform().position(), 1.f);
  ShakeCamera();
  onGoOff.Fire();
}

void BombFuse::ShakeCamera() {
  const FPSPlayer* p = player.Get();
  if (!p || !p->CameraControlComponent) return;
  const float distance = glm::distance(p->CameraControlComponent->transform().position(), transform().position());
  const float strength = std::clamp(1.f - distance / kShakeReach, 0.f, 1.f);
  if (strength > 0) StartSequence("Shake", Shake(strength));
}

// Kicks the camera back and forth, each smaller than the last; the camera rig gives them back.
engine::Sequence BombFuse::Shake(float strength) {
  for (int kick = 0; kick < kShakeKicks; ++kick) {
    const FPSPlayer* p = player.Get();
    if (!p || !p->CameraControlComponent) co_return;
    engine::Transform& cam = p->CameraControlComponent->transform();
    const float size = kShakeDegrees * strength * (1.f - static_cast<float>(kick) / kShakeKicks);
    const float side = kick % 2 == 0 ? 1.f : -1.f;
    const glm::vec3 e = cam.localEulerAngles();
    cam.SetLocalRotation(engine::Transform::Euler({e.x - size, e.y + side * size * 0.6f, e.z + side * size * 0.3f}));
    co_await engine::Wait(kShakeKickTime);
  }
}
