#pragma once
// IgnoreAudioLister: exempts its object's source from the listener volume (always) and from the
// listener pause (when ignoreListnerPause), each time it is activated. Music sources carry it so
// that muting effects leaves the music audible.

#include "platform/core/Component.h"

class IgnoreAudioLister : public engine::Component {
public:
  bool ignoreListnerPause = true;

  void OnActivate() override;
};
