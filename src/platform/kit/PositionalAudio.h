#pragma once
// PositionalAudio: one-shot sounds at a world point (a shell landing, a death cry) from a small
// pool of 3-D sources, so a burst of them never builds anything.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class AudioSource;

class PositionalAudio : public Component {
public:
  static constexpr int kDefaultSources = 16;
  explicit PositionalAudio(int sources = kDefaultSources) : sourceCount_(sources) {}

  // Plays `clip` once at `pos` through the scene's pool; nothing without a pool or a clip.
  static void PlayClipAt(Engine& engine, const AudioClipPtr& clip, const glm::vec3& pos, float vol, float blend,
                         float pitch, float minDist, float maxDist);
  // The same on this pool: a free source, else the one started longest ago.
  void Play(const AudioClipPtr& clip, const glm::vec3& pos, float vol, float blend, float pitch, float minDist,
            float maxDist);

  // The source the last sound went to (for tests and tools).
  AudioSource* lastSource() const { return last_; }

  void OnCreate() override;
  void OnDestroy() override;

private:
  struct Slot {
    AudioSource* source;
    uint64_t startedAt;
  };
  int sourceCount_;
  std::vector<Slot> slots_;
  uint64_t serial_ = 0;
  AudioSource* last_ = nullptr;
};

} // namespace engine
