#pragma once
// BombFuse: the bomb's own fuse, an AutoTimerHandler counting down on the bomb, its time shown in
// a label held over the bomb on screen, and a light blinking on the bomb's case (faster in the
// last ten seconds). The fuse holds while the game is stopped, the player is down or a defuse is
// under way, and stops for good once the bomb is defused. Leaving the bomb during the defuse
// interrupts it: the fuse runs on, and the defuse's end wins nothing. When it runs out the bomb goes off where it
// stands, wherever the player is: the player's blast point is the bomb, the camera shakes by distance and `onGoOff`
// fires (the weapon inventory's failure path: the explosion and the bomb-fail panel).
//
// A level has one result: the first one decided stands. A defuse that must not win (the player
// left the bomb, or the countdown ran out first) is called off before the inventory reports it;
// the blast stops every clock of the level. Once the level is decided the defuse button and the
// defuse countdown go, so that nothing of the bomb shows under the result.

#include "behaviours/AutoTimerHandler.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <functional>

class FPSPlayer;
namespace engine {
class WeaponInventory;
}

class BombFuse : public engine::Component {
public:
  engine::Hooks<> onGoOff;
  engine::Ref<AutoTimerHandler> fuse; // after this one on its object; its onTimeComplete calls GoOff
  engine::Ref<FPSPlayer> player;
  engine::Ref<engine::WeaponInventory> inventory; // runs the defuse and the blast
  engine::Ref<engine::SceneObject> blinker;       // the light on the case
  engine::Ref<engine::Text> label;                // the fuse's time, held over the bomb on screen
  float labelHeight = 0.8f;                       // metres above the bomb's origin
  // The scene's own say on whether the level is decided (the mission flow's is always asked).
  std::function<bool()> levelDecided;

  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // The defuse button: the fuse holds while the defuse runs.
  void Defuse();
  // The player left the bomb: a defuse under way is off.
  void Interrupt();
  // The fuse's end.
  void GoOff();
  // The inventory's defuse is over (its success goes to the mission flow).
  void DefuseCompleted();
  // The inventory's blast is over: the level is decided.
  void Blasted();

  bool isDefusing() const { return defusing_; }
  bool isDefused() const { return defused_; }
  bool hasGoneOff() const { return goneOff_; }

private:
  bool Running() const;
  bool decided() const;
  void HideDefuseHud();
  void CallOffDefuse();
  void ShakeCamera();
  engine::Sequence Shake(float strength);
  void PlaceLabel();
  void ShowLabel(bool shown);

  bool defusing_ = false, defused_ = false, goneOff_ = false;
  float blinkClock_ = 0;
};
