#pragma once
// Component: the base of every behaviour attached to a scene object. The engine drives it through
// the moments below; order within a moment is creation order.

#include "platform/core/ObjectDB.h"
#include "platform/core/Sequence.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class SceneObject;
class Transform;
class Collider;
struct Collision;

// Which per-frame moments a component type overrides; the others cost it nothing.
enum Moment : uint8_t { kMomentFrame = 1, kMomentLateFrame = 2, kMomentPhysics = 4 };

class Component {
public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  ObjectId Id() const { return id_; }

  // A disabled component gets no per-frame moments; its sequences keep running.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy of a running scene.
  bool isActiveAndEnabled() const { return activeAndEnabled_; }

  // Lifecycle moments.
  virtual void OnCreate() {}      // the first time its object is active in a running scene
  virtual void OnActivate() {}    // each time it becomes active and enabled
  virtual void OnDeactivate() {}  // each time it stops being active and enabled
  virtual void OnFirstFrame() {}  // once, before its first OnFrame
  virtual void OnFrame() {}       // every frame
  virtual void OnLateFrame() {}   // every frame, after every OnFrame and the due sequences
  virtual void OnPhysicsStep() {} // every physics step
  virtual void OnDestroy() {}     // once, when destroyed (at the end of the frame)
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}

  // Sequences: started and stopped by name; deactivating or destroying the object stops them.
  SequenceHandle StartSequence(std::string_view name, Sequence seq);
  SequenceHandle StartSequence(Sequence seq) { return StartSequence({}, std::move(seq)); }
  void StopSequence(std::string_view name);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();
  bool IsSequenceRunning(std::string_view name) const;
  bool IsSequenceRunning(SequenceHandle handle) const;

  // Scheduled calls: run `fn` once after `delay` scaled seconds (a frozen time scale holds it).
  // They keep while the object is inactive and are dropped when the component is destroyed.
  void Schedule(std::string_view name, float delay, std::function<void()> fn);
  // The same, then again every `interval` scaled seconds until cancelled.
  void ScheduleRepeating(std::string_view name, float delay, float interval, std::function<void()> fn);
  void CancelScheduled(std::string_view name);
  void CancelAllScheduled();
  bool IsScheduled(std::string_view name) const;

private:
  friend class SceneObject;
  friend class Engine;
  friend class SequenceScheduler;
  friend class MomentList;

  SceneObject* object_ = nullptr;
  ObjectId id_;
  uint64_t serial_ = 0; // creation order
  uint8_t moments_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool activeAndEnabled_ = false;
  bool destroyed_ = false;         // marked for the end of the frame
  std::vector<uint32_t> routines_; // slots in the scheduler
};

} // namespace engine
