#pragma once
// PlayAuidoDelay: plays a clip at once and then every `delay` real seconds, paused or not, for
// as long as its object lives.

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

class PlayAuidoDelay : public engine::Component {
public:
  engine::AudioClipPtr cliptoPlay;
  float delay = 5;
  engine::Ref<engine::AudioSource> audiosOurce;

  void OnFirstFrame() override;

private:
  engine::Sequence PlayForever();
};
