#pragma once
// PlayAudioAfterDelay: plays a clip once, `delay` real seconds after its first frame.

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

class PlayAudioAfterDelay : public engine::Component {
public:
  engine::AudioClipPtr cliptoPlay;
  float delay = 5;
  engine::Ref<engine::AudioSource> audiosOurce; // its own object's source, taken before the first frame

  void OnFirstFrame() override;

private:
  engine::Sequence PlayLater();
};
