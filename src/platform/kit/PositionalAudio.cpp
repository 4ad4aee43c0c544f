/*
 * Plays one-shot clips through a fixed set of child audio sources made in OnCreate. The static
 * PlayClipAt looks up the engine's registered pool and passes the call to Play, which picks a
 * source, overwrites its settings, starts it and stamps it from a rising serial.
 */
#include "platform/kit/PositionalAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/LiveComponents.h"

namespace engine {

void PositionalAudio::PlayClipAt(Engine& engine, const AudioClipPtr& clip, const glm::vec3& pos, float vol, float blend,
                                 float pitch, float minDist, float maxDist) {
  if (auto* pool = LiveComponents<PositionalAudio>::Of().Find(engine))
    pool->Play(clip, pos, vol, blend, pitch, minDist, maxDist);
}

void PositionalAudio::OnDestroy() { LiveComponents<PositionalAudio>::Of().Remove(*this); }

void PositionalAudio::OnCreate() {
  LiveComponents<PositionalAudio>::Of().Add(*this);
  slots_.reserve(static_cast<size_t>(sourceCount_));
  for (int i = 0; i < sourceCount_; ++i) {
    SceneObject* o = object().CreateChild("PositionalSource");
    slots_.push_back({o->AddComponent<AudioSource>(), 0});
  }
}

void PositionalAudio::Play(const AudioClipPtr& clip, const glm::vec3& pos, float vol, float blend, float pitch,
                           float minDist, float maxDist) {
  if (!clip || slots_.empty()) return;
  Slot* pick = nullptr;
  for (auto& s : slots_) {
    if (!s.source->isPlaying()) {
      pick = &s;
      break;
    }
    // Reached only while the sources looked at so far are busy; the lowest stamp is the sound
    // started first, and it is cut off if no free source follows.
    if (!pick || s.startedAt < pick->startedAt) pick = &s;
  }
  AudioSource& src = *pick->source;
  src.Stop();
  src.transform().SetPosition(pos);
  src.clip = clip;
  src.volume = vol;
  src.spatialBlend = blend;
  src.pitch = pitch;
  src.minDistance = minDist;
  src.maxDistance = maxDist;
  src.Play();
  pick->startedAt = ++serial_;
  last_ = &src;
}

} // namespace engine
