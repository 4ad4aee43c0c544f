#pragma once
// AnimatorController: the shared, immutable state machine behind every Animator that uses it —
// parameters, layers of states and transitions, and the channels its clips move. Loaded from
// assets/animators/*.json (AnimatorLoader.h); many animators share one.

#include "platform/anim/AnimationClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

// One parameter's value; the parameter's type says which member counts (bools and triggers: `on`).
struct AnimatorValue {
  float f = 0;
  int32_t i = 0;
  bool on = false;
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  AnimatorValue initial;
};

// If: a bool is true or a trigger is set. IfNot: a bool is false. The others compare an int or a
// float with the threshold (Equals and NotEquals: ints only).
enum class ConditionMode : uint8_t { If, IfNot, Equals, NotEquals, Greater, Less };

struct AnimatorCondition {
  int parameter = 0;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;      // floats
  int32_t intThreshold = 0; // ints
};

struct AnimatorTransition {
  int to = 0;                                // state index in the layer
  std::vector<AnimatorCondition> conditions; // all must hold; triggers among them are consumed
  bool hasExitTime = false;
  float exitTime = 0;              // normalised time of the source state
  float blend = 0;                 // cross-fade, seconds
  float offset = 0;                // normalised start time in the destination
  bool canTransitionToSelf = true; // any-state transitions only
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip; // none: the layer adds nothing while here
  float length = 1;                          // seconds (the clip's, or the state's own)
  bool loop = false;
  float speed = 1;
  int speedParameter = -1;         // a float parameter multiplying `speed`, or -1
  std::vector<uint16_t> channelOf; // controller channel of each of the clip's tracks
  std::vector<AnimatorTransition> transitions;
};

enum class LayerBlending : uint8_t { Override, Additive };

struct AnimatorLayer {
  std::string name;
  LayerBlending blending = LayerBlending::Override;
  float weight = 1;              // initial weight (the first layer is always applied in full)
  bool restartWhenShown = false; // re-enter the default state when the weight rises from 0
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState; // checked before the current state's own
};

// One property of one part moved by some clip of the controller.
struct AnimatorChannel {
  uint16_t target = 0; // index into `targets`
  AnimatedProperty property = AnimatedProperty::Position;
  std::string field; // Field channels: the component field's name
};

class AnimatorController {
public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers; // at least one, each with at least one state
  std::vector<std::string> targets;  // part paths below the animator's object, "" = the object
  std::vector<AnimatorChannel> channels;

  int FindParameter(std::string_view parameterName) const;
  int FindLayer(std::string_view layerName) const;
  int FindState(int layer, std::string_view stateName) const;
  // Fills targets, channels and each state's channelOf from the states' clips.
  void LinkChannels();
  // Logs a misuse by game code (an unknown parameter, a wrong type) the first time `key` comes up.
  void WarnOnce(const std::string& key, std::string_view message) const;

private:
  mutable std::vector<std::string> warned_; // main thread only, like every animator call
};

} // namespace engine
