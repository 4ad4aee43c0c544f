#pragma once
// The live components of one type, for the scene-wide lookups game code makes in play (the
// scene's object pool, its one-shot sound pool): a walk of a match's few thousand objects costs a
// few hundred microseconds, on the frame a shell lands or a fighter falls. A component adds itself
// in OnCreate and leaves in OnDestroy; Find answers what Engine::FindObjectOfType would.

#include "platform/core/Engine.h"

#include <algorithm>
#include <vector>

namespace engine {

template <typename T> class LiveComponents {
public:
  // The one list of the type.
  static LiveComponents& Of() {
    static LiveComponents list;
    return list;
  }

  void Add(T& c) { live_.push_back(&c); }
  void Remove(T& c) { std::erase(live_, &c); }

  // The one found by engine.FindObjectOfType<T>(); while more than one could answer, the walk
  // itself settles which comes first.
  T* Find(const Engine& engine) const {
    T* found = nullptr;
    int candidates = 0;
    for (T* c : live_)
      if (&c->engine() == &engine && c->object().activeInHierarchy() && c->object().template GetComponent<T>() == c) {
        found = c;
        ++candidates;
      }
    return candidates <= 1 ? found : engine.FindObjectOfType<T>();
  }

private:
  std::vector<T*> live_;
};

} // namespace engine
