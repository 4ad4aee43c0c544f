#pragma once
// AudioListener: the ears of the scene (the first active one is used; none means the origin),
// and the two global listener settings every source obeys unless it ignores them.

#include "platform/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
  // Global listener volume 0..1 (0 mutes every source that does not ignore it).
  static float volume();
  static void SetVolume(float volume);
  // Global listener pause (holds every source that does not ignore it).
  static bool pause();
  static void SetPause(bool paused);

  void OnActivate() override;
  void OnDeactivate() override;
};

} // namespace engine
