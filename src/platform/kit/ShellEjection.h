#pragma once
// ShellEjection: on each pooled shell casing. Thrown from the ejection port by the weapon, it
// tumbles, clinks once on its first landing however often it bounces, and goes back to the pool
// after its lifetime.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/kit/ObjectPool.h"

#include <vector>

namespace engine {

class ShellEjection : public Component, public PooledObject {
public:
  std::vector<AudioClipPtr> shellSounds; // one is picked for the landing
  bool soundState = true;                // the landing sound has not played
  float shellRotateUp = 0.25f, shellRotateSide = 0.25f;
  int shellDuration = 5; // whole seconds before it goes back
  int RBPoolIndex = -1;

  // Starts the tumble and the lifetime; the weapon calls it after placing and throwing the shell.
  void InitializeShell(float rotateUp, float rotateSide, int duration, int poolIndex);

  void OnPoolReuse() override { age_ = 0; }
  void OnFrame() override;
  void OnCollisionEnter(const Collision& collision) override;

private:
  float age_ = 0;
};

} // namespace engine
