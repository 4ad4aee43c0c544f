#pragma once
// An engine system (physics, audio, rendering, input, the store, ...) plugged into the frame order.

#include "platform/core/FrameTiming.h"

namespace engine {

class Engine;

class System {
public:
  virtual ~System() = default;
  virtual void Input(Engine&) {}              // start of the frame
  virtual void PhysicsStep(Engine&, float) {} // the world step, then contact and trigger events
  virtual void Animate(Engine&) {}            // after OnFrame and the due sequences, before OnLateFrame
  virtual void Render(Engine&) {}             // after the late-frame moment
  virtual void EndOfFrame(Engine&) {}         // after deferred destruction
  virtual void SceneUnloading(Engine&) {}     // before the active scene is replaced
  virtual void Shutdown(Engine&) {}           // the engine is going away
  // The kind of work its phases are timed as (FrameTiming.h).
  virtual FrameWork frameWork() const { return FrameWork::Other; }
};

} // namespace engine
