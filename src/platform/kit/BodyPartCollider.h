#pragma once
// BodyPartCollider: marks a limb collider of a person as one of their body parts. It names the
// part ("head", "upperArmL", ...) and the person's root object, so a hit on the limb reaches the
// person; the head is the head-shot part. Weapons and enemies build their damage rules on it.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>

namespace engine {

class BodyPartCollider : public Component {
public:
  std::string part;            // the rig part it covers
  Ref<SceneObject> owner;      // the person's root object
  bool isHeadShotPart = false; // a hit here is a head shot
};

} // namespace engine
