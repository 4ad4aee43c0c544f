#pragma once
// FPSPlayer: the player character. So far it carries what the mission flow starts a level with:
// the screen fade-in.

#include "platform/core/Ref.h"
#include "platform/kit/ScreenFader.h"

class FPSPlayer : public engine::Component {
public:
  engine::Ref<engine::SceneObject> levelLoadFadeObj; // full-screen image carrying the ScreenFader

  // Shows the fade object and fades the screen in from black over 2.5 seconds.
  void StartScreenFader();
};
