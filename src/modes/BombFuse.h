#pragma once
// BombFuse: the bomb's own fuse, an AutoTimerHandler counting down on the bomb, its time shown in
// a label held over the bomb on screen, and a light blinking on the bomb's case (faster in the
// last ten seconds). The fuse holds while the game is stopped and stops for good once the bomb is
// defused or the player is down. When it runs out the bomb goes off where it stands, wherever the
// player is: the player's blast point is the bomb, the camera shakes by distance and `onGoOff`
// fires (the weapon inventory's failure path: the explosion and the bomb-fail panel).

#include "behaviours/AutoTimerHandler.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

class FPSPlayer;

class BombFuse : public engine::Component {
public:
  engine::Hooks<> onGoOff;
  engine::Ref<AutoTimerHandler> fuse; // on this object; its onTimeComplete calls GoOff
  engine::Ref<FPSPlayer> player;
  engine::Ref<engine::SceneObject> blinker; // the light on the case
  engine::Ref<engine::Text> label;          // the fuse's time, held over the bomb on screen
  float labelHeight = 0.8f;                 // metres above the bomb's origin

  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // The defuse button: the fuse stops for good.
  void Defuse();
  // The fuse's end.
  void GoOff();

  bool isDefused() const { return defused_; }
  bool hasGoneOff() const { return goneOff_; }

private:
  bool Running() const;
  void ShakeCamera();
  engine::Sequence Shake(float strength);
  void PlaceLabel();
  void ShowLabel(bool shown);

  bool defused_ = false, goneOff_ = false;
  float blinkClock_ = 0;
};
