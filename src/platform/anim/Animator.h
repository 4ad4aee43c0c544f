#pragma once
// Animator: plays an AnimatorController on the parts of its object. The AnimationSystem updates
// every active animator once a frame, after OnFrame and the due sequences and before OnLateFrame,
// so parameters set this frame take effect this frame and the late frame sees the new pose.
//
// The pose: clips key offsets from the rest pose, which is the parts' pose when the animator binds
// (its first activation with a controller, or Rebind()). The animator owns the channels its
// controller animates and writes them every update; a channel no state moves returns to rest.
// Put a part that game code also moves on a pivot of its own.

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class AnimatedFields;
class AnimationSystem;
struct AnimationScratch;

struct AnimatorStateInfo {
  std::string_view name;    // empty when there is no such layer or no controller
  float normalizedTime = 0; // counts loops: 2.25 is a quarter into the third pass
  float length = 0;         // seconds
  bool loop = false;
  float speed = 0; // the state's speed times its speed parameter
  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

// Passed to onEvent when a playing clip passes one of its event times.
struct AnimationEvent {
  std::string_view name;
  std::string_view state;
  int layer = 0;
  float time = 0; // seconds into the clip
};

enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };

class Animator final : public Component {
public:
  // Controller.
  void SetController(std::shared_ptr<const AnimatorController> controller); // restarts parameters and states
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  // A controller is set and the parts are bound (from the first activation with one on).
  bool isInitialized() const { return controller_ && bound_; }
  // Binds the parts again and takes their present pose as the rest pose; restarts the states.
  void Rebind();

  float speed = 1; // playback speed of every layer and cross-fade; below 0 reads as 0
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal; // scaled or real frame time
  bool keepStateOnDeactivate = false; // else reactivating the object restarts states and parameters

  // Parameters by name, or by ParameterId for every-frame use. An unknown name or a wrong type is
  // logged once per controller and name and changes nothing; Get* then read 0 or false.
  int ParameterId(std::string_view name) const; // -1 when absent
  void SetTrigger(std::string_view name) { SetTrigger(Find(name, AnimatorParameterType::Trigger)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(Find(name, AnimatorParameterType::Trigger)); }
  void SetBool(std::string_view name, bool value) { SetBool(Find(name, AnimatorParameterType::Bool), value); }
  void SetInteger(std::string_view name, int value) { SetInteger(Find(name, AnimatorParameterType::Int), value); }
  void SetFloat(std::string_view name, float value) { SetFloat(Find(name, AnimatorParameterType::Float), value); }
  bool GetBool(std::string_view name) const { return GetBool(Find(name, AnimatorParameterType::Bool)); }
  int GetInteger(std::string_view name) const { return GetInteger(Find(name, AnimatorParameterType::Int)); }
  float GetFloat(std::string_view name) const { return GetFloat(Find(name, AnimatorParameterType::Float)); }
  bool IsTriggerSet(std::string_view name) const { return GetBool(Find(name, AnimatorParameterType::Trigger)); }
  void SetTrigger(int id);
  void ResetTrigger(int id);
  void SetBool(int id, bool value);
  void SetInteger(int id, int value);
  void SetFloat(int id, float value); // a non-finite value is refused (logged once)
  bool GetBool(int id) const;
  int GetInteger(int id) const;
  float GetFloat(int id) const;

  // Layers. Weights are 0..1; the first layer always applies in full.
  int layerCount() const;
  int GetLayerIndex(std::string_view layerName) const; // -1 when absent
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // States. During a cross-fade the current state is the one being left.
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  AnimatorStateInfo GetNextStateInfo(int layer) const; // the state faded into, else empty
  bool IsInTransition(int layer) const;

  // Events: each clip event fires once every time a playing state passes its time (once per
  // loop), on layers whose weight is above 0, after the update has written the pose.
  Hooks<const AnimationEvent&> onEvent;
  // Calls `fn` on every event of that name while `owner` lives.
  template <typename Owner> HookId BindEvent(std::string_view eventName, const Owner& owner, std::function<void()> fn) {
    return onEvent.Add(owner, [name = std::string(eventName), fn = std::move(fn)](const AnimationEvent& e) {
      if (e.name == name) fn();
    });
  }

  void OnActivate() override;
  void OnDeactivate() override;

private:
  friend class AnimationSystem;

  struct Playhead {
    int state = -1;         // -1: none (the cross-fade slot when no fade runs)
    double time = 0;        // seconds in the state, counting loops
    double from = 0;        // the last advance ran from here to `time`
    bool fresh = true;      // not advanced since it was entered
    bool fromEntry = false; // the last advance started at the entry, so its start counts as passed
  };
  struct LayerPlay {
    Playhead current, next; // next: the state being faded into
    float fadeElapsed = 0, fadeLength = 0;
    bool frozen = false; // an interrupted cross-fade fades out of the pose it had reached
    float weight = 0;
    float shownWeight = 0;                // the weight at the last update
    std::vector<ChannelValue> frozenPose; // sized on the first interruption
    std::vector<uint8_t> frozenTouched;
  };

  int Find(std::string_view name, AnimatorParameterType type) const;
  const AnimatorValue* Value(int id, AnimatorParameterType type, AnimatorParameterType alsoType) const;
  const AnimatorState& StateOf(int layer, int state) const { return controller_->layers[layer].states[state]; }
  void Warn(const std::string& key, std::string_view problem) const;
  void Restart();
  void Bind();
  ChannelValue BindField(SceneObject& part, const AnimatorChannel& c, size_t channel);

  // One update (AnimationSystem): the state machines, then the pose, then the events.
  void Update(float frameSeconds, AnimationScratch& scratch);
  void StepLayer(int layer, float seconds, AnimationScratch& scratch);
  const AnimatorTransition* ChooseTransition(int layer) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(int layer, const AnimatorTransition& t) const;
  void StartTransition(int layer, const AnimatorTransition& t, AnimationScratch& scratch);
  void Advance(int layer, Playhead& head, float seconds, bool collectEvents, AnimationScratch& scratch) const;
  void Sample(int layer, const Playhead& head, std::vector<ChannelValue>& out, std::vector<uint32_t>& marks,
              uint32_t mark) const;
  void LayerValues(int layer, AnimationScratch& scratch, bool overBeneath) const;
  void ComposePose(AnimationScratch& scratch) const;
  void WritePose(const AnimationScratch& scratch);
  AnimatorStateInfo Info(int layer, const Playhead& head) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<AnimatorValue> values_;
  std::vector<LayerPlay> layers_;
  std::vector<Ref<SceneObject>> targets_; // per controller target
  std::vector<ChannelValue> rest_;        // per controller channel
  struct FieldBinding {
    size_t channel;
    Ref<Component> owner; // `fields` is used only while this lives
    AnimatedFields* fields;
    int index;
  };
  std::vector<FieldBinding> fields_;
  AnimationSystem* system_ = nullptr;
  bool bound_ = false;
  bool restartOnActivate_ = false;
  bool warnedNoSystem_ = false;
};

} // namespace engine
