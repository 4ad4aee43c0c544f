/*
 * Spins a pooled shell casing, plays one sound at its first collision and retires it once its age
 * reaches shellDuration. InitializeShell has to run on each reuse as well as OnPoolReuse, which
 * resets only the age: it is InitializeShell that re-arms soundState.
 */
#include "platform/kit/ShellEjection.h"

#include "platform/core/Engine.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void ShellEjection::InitializeShell(float rotateUp, float rotateSide, int duration, int poolIndex) {
  soundState = true;
  shellRotateUp = rotateUp;
  shellRotateSide = rotateSide;
  shellDuration = duration;
  RBPoolIndex = poolIndex;
  age_ = 0;
  Random& random = engine().random();
  // An even chance reverses the spin about x: a rotateUp of 0.25 gives an impulse of 0.0625 to
  // 0.225 in either direction.
  if (random.Value() < 0.5f) shellRotateUp = -shellRotateUp;
  if (auto* body = object().GetComponent<Rigidbody>()) {
    body->maxAngularVelocity = 1000;
    body->AddRelativeTorque({random.Range(0.25f, 0.9f) * shellRotateUp, random.Range(0.1f, 0.12f) * shellRotateSide, 0},
                            ForceMode::Impulse);
  }
}

void ShellEjection::OnFrame() {
  age_ += engine().time().deltaTime;
  if (age_ < static_cast<float>(shellDuration)) return;
  // Without a pool, or with the default index of -1, the shell is just switched off.
  if (ObjectPool* pool = ObjectPool::Find(engine()); pool && RBPoolIndex >= 0)
    pool->RecyclePooledObj(RBPoolIndex, &object());
  else
    object().SetActive(false);
}

void ShellEjection::OnCollisionEnter(const Collision&) {
  if (!soundState) return;
  soundState = false;
  if (shellSounds.empty()) return;
  const auto pick = static_cast<size_t>(engine().random().Range(0, static_cast<int>(shellSounds.size())));
  PositionalAudio::PlayClipAt(engine(), shellSounds[pick], transform().position(), 0.75f, 1, 1, 1, 500);
}

} // namespace engine
