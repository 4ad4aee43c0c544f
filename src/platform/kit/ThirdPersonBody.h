#pragma once
// ThirdPersonBody: the player's body as seen in third person, on a hidden object of the rig. Until
// a third-person view exists it is a stand-in: its four animators (the body, and the pistol,
// shotgun and bow poses) take the triggers the held weapon sends, and nothing is drawn.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string_view>

namespace engine {

class Animator;

class ThirdPersonBody : public Component {
public:
  Ref<Animator> PlayerModelAnim, tpPistolAnim, tpShotgunAnim, tpBowAnim;

  // Sets `trigger` on `animator` when it is there and initialised (the weapons' "when initialised").
  static void Trigger(const Ref<Animator>& animator, std::string_view trigger);
};

} // namespace engine
