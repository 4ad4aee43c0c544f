/*
 * Plays a controller's layered state machines onto the parts below an object. Restart sizes the
 * parameter values and layer playheads, and Bind finds the parts and records their rest pose; both
 * follow the controller's index order, which the rest of the code relies on. The setters only
 * store parameters. Update then steps every layer, composes the layers' offsets in the shared
 * scratch, writes rest plus offset to the parts, and fires the collected events last.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimatedFields.h"
#include "platform/anim/AnimationScratch.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxLoopsPerUpdate = 4; // events of a clip looping faster than the frame: the last few

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
  case AnimatorParameterType::Float:
    return "a float";
  case AnimatorParameterType::Int:
    return "an int";
  case AnimatorParameterType::Bool:
    return "a bool";
  case AnimatorParameterType::Trigger:
    return "a trigger";
  }
  return "?";
}

// The ends return a or b untouched, so a finished blend gives the exact value.
ChannelValue Mix(AnimatedProperty property, const ChannelValue& a, const ChannelValue& b, float t) {
  if (t >= 1) return b;
  if (t <= 0) return a;
  if (property != AnimatedProperty::Rotation) return glm::mix(a, b, t);
  return glm::normalize(glm::mix(a, glm::dot(a, b) < 0 ? -b : b, t)); // nlerp the short way
}

// Applies an additive layer's offset in the way its property combines. A scale offset of 3 at
// weight 0.5 doubles the base, since the factor is taken from 1 towards 3; a rotation goes from
// identity towards the offset and is then applied in the base's own frame.
ChannelValue AddOn(AnimatedProperty property, const ChannelValue& base, const ChannelValue& offset, float weight) {
  switch (property) {
  case AnimatedProperty::Position:
  case AnimatedProperty::Field:
    return base + weight * offset;
  case AnimatedProperty::Scale:
    return base * glm::mix(ChannelValue(1, 1, 1, 0), offset, weight);
  case AnimatedProperty::Rotation:
    return FromQuat(ToQuat(base) * ToQuat(Mix(property, RestOffset(property), offset, weight)));
  }
  return base;
}

// The state's speed times its optional parameter, where a negative parameter counts as zero: speed
// 2 with 0.5 gives 1, and with -1 the state stands still.
float StateRate(const AnimatorState& s, const std::vector<AnimatorValue>& values) {
  const float factor = s.speedParameter >= 0 ? values[static_cast<size_t>(s.speedParameter)].f : 1.f;
  return s.speed * std::max(0.f, factor);
}

} // namespace

// ---- Controller and binding -----------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // An inactive animator only restarts here; with bound_ cleared, OnActivate does the binding.
  controller_ = std::move(controller);
  bound_ = false;
  targets_.clear();
  rest_.clear();
  Restart();
  if (controller_ && isActiveAndEnabled()) Bind();
}

// Takes a new rest pose from the parts as they stand at this moment, so a part still holding an
// animated offset gets that offset as part of its rest.
void Animator::Rebind() {
  if (!controller_) return;
  Restart();
  Bind();
}

// Puts parameters back to their initial values and each layer into its default state, dropping any
// cross-fade. It leaves the bindings alone.
void Animator::Restart() {
  values_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) values_.push_back(p.initial);
  layers_.resize(controller_->layers.size());
  for (size_t l = 0; l < layers_.size(); ++l) {
    LayerPlay& play = layers_[l];
    play.current = Playhead{.state = controller_->layers[l].defaultState};
    // The base layer has full weight whatever its data says. Setting shownWeight to the same value
    // keeps the first update from treating the layer as newly shown.
    play.weight = play.shownWeight = l == 0 ? 1.f : controller_->layers[l].weight;
  }
}

void Animator::Bind() {
  targets_.clear();
  rest_.clear();
  fields_.clear();
  for (const std::string& path : controller_->targets) {
    Transform* t = path.empty() ? &transform() : transform().Find(path);
    if (!t)
      log::Warn("animator on \"{}\": controller \"{}\" moves \"{}\", which is not below it; those tracks are skipped",
                object().name(), controller_->name, path);
    // A missing part still takes a slot, because channels refer to targets by index.
    targets_.emplace_back(t ? &t->object() : nullptr);
  }
  for (const AnimatorChannel& c : controller_->channels) {
    SceneObject* o = targets_[c.target].Get();
    ChannelValue rest = RestOffset(c.property);
    if (o) {
      const Transform& t = o->transform;
      switch (c.property) {
      case AnimatedProperty::Position:
        rest = ChannelValue(t.localPosition(), 0);
        break;
      case AnimatedProperty::Rotation:
        rest = FromQuat(t.localRotation());
        break;
      case AnimatedProperty::Scale:
        rest = ChannelValue(t.localScale(), 0);
        break;
      case AnimatedProperty::Field:
        // rest_ has one entry per channel handled so far, so its size is the index of the current
        // channel.
        rest = BindField(*o, c, rest_.size());
        break;
      }
    }
    rest_.push_back(rest);
  }
  bound_ = true;
}

// The first component that knows the field name wins. The owner is kept beside the interface
// pointer so that WritePose can test it before writing through the interface. The return value is
// the field's present content, which becomes its rest value.
ChannelValue Animator::BindField(SceneObject& part, const AnimatorChannel& c, size_t channel) {
  for (const auto& component : part.components())
    if (auto* fields = dynamic_cast<AnimatedFields*>(component.get())) {
      const int index = fields->AnimatedFieldIndex(c.field);
      if (index < 0) continue;
      fields_.push_back({.channel = channel, .owner = component.get(), .fields = fields, .index = index});
      return ChannelValue(fields->AnimatedField(index), 0);
    }
  log::Warn("animator on \"{}\": controller \"{}\" moves the field \"{}\", which no component on \"{}\" has",
            object().name(), controller_->name, c.field, part.name());
  return ChannelValue(0);
}

void Animator::OnActivate() {
  system_ = engine().GetSystem<AnimationSystem>();
  if (system_) {
    system_->Add(*this);
  } else if (!warnedNoSystem_) {
    warnedNoSystem_ = true;
    log::Warn("animator on \"{}\": the engine has no AnimationSystem; it does not play", object().name());
  }
  // Restart comes before Bind, but an animator already bound keeps its old rest pose: reading it
  // again would take the last played pose as rest.
  if (restartOnActivate_) Restart();
  restartOnActivate_ = false;
  if (controller_ && !bound_) Bind();
}

void Animator::OnDeactivate() {
  if (system_) system_->Remove(*this);
  system_ = nullptr;
  // Disabling the component pauses it; deactivating its object starts it afresh next time.
  if (!object().activeInHierarchy() && !keepStateOnDeactivate) restartOnActivate_ = true;
}

// ---- Parameters -----------------------------------------------------------------------------

void Animator::Warn(const std::string& key, std::string_view problem) const {
  // The key names the kind of problem, so different mistakes with one parameter or layer can be
  // reported separately.
  if (controller_) controller_->WarnOnce(key, fmt::format("animator on \"{}\": {}", object().name(), problem));
}

int Animator::ParameterId(std::string_view name) const { return controller_ ? controller_->FindParameter(name) : -1; }

// Gives -1 after warning about an unknown name or wrong type. Value ignores a negative id in
// silence, so passing the result on does not report the same mistake twice.
int Animator::Find(std::string_view name, AnimatorParameterType type) const {
  if (!controller_) return -1;
  const int id = controller_->FindParameter(name);
  if (id < 0) {
    Warn(std::string(name), fmt::format("no parameter \"{}\"", name));
    return -1;
  }
  const AnimatorParameterType actual = controller_->parameters[static_cast<size_t>(id)].type;
  if (actual != type) {
    Warn(std::string(name), fmt::format("\"{}\" is {}, not {}", name, TypeName(actual), TypeName(type)));
    return -1;
  }
  return id;
}

// The shared check behind the setters and getters: null means there is nothing to read or write.
// alsoType admits a second type, which lets GetBool read a trigger as well.
const AnimatorValue* Animator::Value(int id, AnimatorParameterType type, AnimatorParameterType alsoType) const {
  if (!controller_ || id < 0) return nullptr;
  if (id >= static_cast<int>(values_.size())) {
    Warn(fmt::format("#{}", id), fmt::format("no parameter with id {}", id));
    return nullptr;
  }
  const AnimatorParameter& p = controller_->parameters[static_cast<size_t>(id)];
  if (p.type != type && p.type != alsoType) {
    Warn(p.name, fmt::format("\"{}\" is {}, not {}", p.name, TypeName(p.type), TypeName(type)));
    return nullptr;
  }
  return &values_[static_cast<size_t>(id)];
}

// The trigger stays on until a transition that tests it starts, or until ResetTrigger or Restart
// clears it. The const_cast is legal here and in the other setters because values_ belongs to this
// non-const object.
void Animator::SetTrigger(int id) {
  if (auto* v = const_cast<AnimatorValue*>(Value(id, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger)))
    v->on = true;
}
void Animator::ResetTrigger(int id) {
  if (auto* v = const_cast<AnimatorValue*>(Value(id, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger)))
    v->on = false;
}
void Animator::SetBool(int id, bool value) {
  if (auto* v = const_cast<AnimatorValue*>(Value(id, AnimatorParameterType::Bool, AnimatorParameterType::Bool)))
    v->on = value;
}
void Animator::SetInteger(int id, int value) {
  if (auto* v = const_cast<AnimatorValue*>(Value(id, AnimatorParameterType::Int, AnimatorParameterType::Int)))
    v->i = value;
}
void Animator::SetFloat(int id, float value) {
  auto* v = const_cast<AnimatorValue*>(Value(id, AnimatorParameterType::Float, AnimatorParameterType::Float));
  if (!v) return;
  // The old value stays. An infinite one could otherwise reach a state's time through StateRate
  // when the parameter drives its speed.
  if (!std::isfinite(value)) {
    const std::string& name = controller_->parameters[static_cast<size_t>(id)].name;
    Warn(name + "#value", fmt::format("\"{}\" refused a value that is not a number", name));
    return;
  }
  v->f = value;
}
bool Animator::GetBool(int id) const {
  const AnimatorValue* v = Value(id, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
  return v && v->on;
}
int Animator::GetInteger(int id) const {
  const AnimatorValue* v = Value(id, AnimatorParameterType::Int, AnimatorParameterType::Int);
  return v ? v->i : 0;
}
float Animator::GetFloat(int id) const {
  const AnimatorValue* v = Value(id, AnimatorParameterType::Float, AnimatorParameterType::Float);
  return v ? v->f : 0.f;
}

// ---- Layers and state queries ---------------------------------------------------------------

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) const {
  return controller_ ? controller_->FindLayer(layerName) : -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) {
    Warn(fmt::format("layer {}", layer), fmt::format("no layer {} (it has {})", layer, layerCount()));
    return;
  }
  if (!std::isfinite(weight)) {
    Warn(fmt::format("layer {} weight", layer), fmt::format("layer {} refused a weight that is not a number", layer));
    return;
  }
  // Layer 0 is accepted without a warning but keeps its full weight.
  if (layer > 0) layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

AnimatorStateInfo Animator::Info(int layer, const Playhead& head) const {
  if (head.state < 0) return {};
  const AnimatorState& s = StateOf(layer, head.state);
  // normalizedTime counts loops: 5 seconds into a state of length 2 gives 2.5. It is not wrapped
  // to the range 0 to 1.
  return {.name = s.name,
          .normalizedTime = static_cast<float>(head.time / s.length),
          .length = s.length,
          .loop = s.loop,
          .speed = StateRate(s, values_)};
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].next);
}

// A next playhead with a state is what marks a running cross-fade throughout this class.
bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next.state >= 0;
}

// ---- The update -----------------------------------------------------------------------------

void Animator::Update(float frameSeconds, AnimationScratch& scratch) {
  if (!isInitialized()) return;
  // A negative or non-finite speed stops time, yet the layers are still stepped, so parameters can
  // start transitions while paused this way.
  const float seconds = std::isfinite(speed) ? std::max(0.f, speed) * frameSeconds : 0.f;
  scratch.Fit(controller_->channels.size());
  scratch.events.clear();
  // Layers step in order on the same parameters, so a trigger used up by a lower layer is already
  // off when a higher one looks. All of them finish before ComposePose, since a step may use the
  // scratch's layer buffers itself.
  for (int l = 0; l < layerCount(); ++l) StepLayer(l, seconds, scratch);
  ComposePose(scratch);
  WritePose(scratch);
  if (scratch.events.empty()) return;
  // A handler may swap the controller; the events' names live in this one.
  const std::shared_ptr<const AnimatorController> keep = controller_;
  for (const AnimationEvent& e : scratch.events) onEvent.Fire(e);
}

// Transitions first, on the parameters as they are now and the times the last update reached, so
// a trigger set this frame shows this frame; then the playing states advance.
void Animator::StepLayer(int layer, float seconds, AnimationScratch& scratch) {
  LayerPlay& play = layers_[static_cast<size_t>(layer)];
  const AnimatorLayer& data = controller_->layers[static_cast<size_t>(layer)];
  // The weight rose from zero since the last update, so the layer starts over in its default state
  // instead of showing wherever it had run to while hidden.
  if (data.restartWhenShown && play.weight > 0 && play.shownWeight <= 0) {
    play.current = Playhead{.state = data.defaultState};
    play.next = Playhead{};
    play.frozen = false;
  }
  play.shownWeight = play.weight;

  if (const AnimatorTransition* t = ChooseTransition(layer)) StartTransition(layer, *t, scratch);

  // A hidden layer keeps its time and transitions running but reports no events.
  const bool shown = layer == 0 || play.weight > 0;
  if (!play.frozen) Advance(layer, play.current, seconds, shown, scratch);
  if (play.next.state < 0) return;
  Advance(layer, play.next, seconds, shown, scratch);
  // The fade runs on the animator's time, not on either state's speed. With a blend of 0.25 and
  // steps of 0.1 it ends in the third update; next has advanced by the full step each time, so no
  // time is lost in the handover.
  play.fadeElapsed += seconds;
  if (play.fadeElapsed >= play.fadeLength) {
    play.current = play.next;
    play.next = Playhead{};
    play.frozen = false;
  }
}

// All conditions must hold, and an empty list holds, which leaves such a transition to its exit
// time alone. Greater and Less are strict, and they compare whole numbers for int parameters and
// floats otherwise.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorValue& v = values_[static_cast<size_t>(c.parameter)];
    const bool isInt = controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    bool holds = false;
    switch (c.mode) {
    case ConditionMode::If:
      holds = v.on;
      break;
    case ConditionMode::IfNot:
      holds = !v.on;
      break;
    case ConditionMode::Equals:
      holds = v.i == c.intThreshold;
      break;
    case ConditionMode::NotEquals:
      holds = v.i != c.intThreshold;
      break;
    case ConditionMode::Greater:
      holds = isInt ? v.i > c.intThreshold : v.f > c.threshold;
      break;
    case ConditionMode::Less:
      holds = isInt ? v.i < c.intThreshold : v.f < c.threshold;
      break;
    }
    if (!holds) return false;
  }
  return true;
}

// A non-looping state has reached its exit time once it is past it; a looping one only in the
// update that passes exitTime + k for a whole k (each loop offers it once).
bool Animator::ExitTimeReached(int layer, const AnimatorTransition& t) const {
  if (!t.hasExitTime) return true;
  const Playhead& head = layers_[static_cast<size_t>(layer)].current;
  const AnimatorState& s = StateOf(layer, head.state);
  const double now = head.time / s.length;
  if (!s.loop) return now >= t.exitTime;
  // The state has not advanced yet, so there is no stretch of time in which it could have passed
  // the point.
  if (head.fresh) return false;
  const double before = head.from / s.length;
  // The first exit point at or after the previous time. With exitTime 0.75 and a step from 1.6 to
  // 1.8 loops, ceil(0.85) = 1 gives 1.75, which was passed. The next step starts at 1.8 and gets
  // 2.75. The max keeps an exitTime above 1, such as 2.5, from being offered in an earlier loop.
  double point = t.exitTime + std::max(0.0, std::ceil(before - t.exitTime));
  // A point exactly at the start was already offered by the update that ended there, unless the
  // state was entered at that very point.
  if (point <= before && !head.fromEntry) point += 1;
  return point <= now;
}

// Any-state transitions come before the state's own, and in each list the first that qualifies
// wins, so list order is priority. During a cross-fade, "self" means the state being faded to,
// which stops a condition that remains true from restarting the fade every frame.
const AnimatorTransition* Animator::ChooseTransition(int layer) const {
  const LayerPlay& play = layers_[static_cast<size_t>(layer)];
  const AnimatorLayer& data = controller_->layers[static_cast<size_t>(layer)];
  const bool fading = play.next.state >= 0;
  const int destination = fading ? play.next.state : play.current.state;
  for (const AnimatorTransition& t : data.anyState) {
    if (!t.canTransitionToSelf && t.to == destination) continue;
    if (ConditionsHold(t) && ExitTimeReached(layer, t)) return &t;
  }
  if (fading) return nullptr; // the destination's own transitions wait for the cross-fade to end
  for (const AnimatorTransition& t : data.states[static_cast<size_t>(play.current.state)].transitions)
    if (ConditionsHold(t) && ExitTimeReached(layer, t)) return &t;
  return nullptr;
}

void Animator::StartTransition(int layer, const AnimatorTransition& t, AnimationScratch& scratch) {
  // Uses up just the triggers this transition tests; others stay set for later.
  for (const AnimatorCondition& c : t.conditions)
    if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)].on = false;

  LayerPlay& play = layers_[static_cast<size_t>(layer)];
  // The offset is a fraction of the state's length: 0.25 of a 2 second state enters at 0.5.
  // Setting from to the same time leaves out the events before the entry point.
  const Playhead entered{
      .state = t.to, .time = t.offset * StateOf(layer, t.to).length, .from = t.offset * StateOf(layer, t.to).length};
  // A cut also ends any fade in progress.
  if (t.blend <= 0) {
    play.current = entered;
    play.next = Playhead{};
    play.frozen = false;
    return;
  }
  if (play.next.state >= 0) {
    // Interrupted: keep the pose reached so far and fade out of it.
    LayerValues(layer, scratch, false);
    // This must be captured before the playheads change below. overBeneath is false because this
    // update has not composed scratch.pose yet. Only rest_.size() entries are copied, as the
    // shared buffers may be larger, sized for another controller.
    play.frozenPose.assign(scratch.layerValue.begin(), scratch.layerValue.begin() + rest_.size());
    play.frozenTouched.assign(scratch.layerTouched.begin(), scratch.layerTouched.begin() + rest_.size());
    // The interrupted destination becomes the current state for queries, while the frozen pose
    // supplies the values shown.
    play.current = play.next;
    play.frozen = true;
  }
  play.next = entered;
  play.fadeElapsed = 0;
  play.fadeLength = t.blend;
}

// Moves a playhead on and records the stretch it covered, which both the event test below and
// ExitTimeReached read. Time advances even when no events are collected, so events passed while
// hidden are dropped, not saved up.
void Animator::Advance(int layer, Playhead& head, float seconds, bool collectEvents, AnimationScratch& scratch) const {
  const AnimatorState& s = StateOf(layer, head.state);
  head.from = head.time;
  head.time += static_cast<double>(seconds) * StateRate(s, values_);
  // Must be read before fresh is cleared; it marks the first advance after entry.
  head.fromEntry = head.fresh;
  head.fresh = false;
  if (!collectEvents || !s.clip || s.clip->events.empty()) return;

  const AnimationClip& clip = *s.clip;
  // The start is excluded and the end included, so an event on the border between two updates
  // fires once. On the first advance the start counts too, otherwise an event at the entry time
  // would be missed.
  auto passed = [&](double at) { return (head.fromEntry ? at >= head.from : at > head.from) && at <= head.time; };
  auto add = [&](const ClipEvent& e) {
    scratch.events.push_back({.name = e.name, .state = s.name, .layer = layer, .time = e.time});
  };
  if (!clip.loop) {
    for (const ClipEvent& e : clip.events)
      if (passed(e.time)) add(e);
    return;
  }
  const double length = clip.length;
  const auto last = static_cast<long long>(std::floor(head.time / length));
  // Each loop touched gets its own pass over the events. With length 1, a step from 0.9 to 2.1
  // covers loops 0 to 2, and an event at 0.5 fires once, at 1.5. A step from 0 to 10.2 is cut to
  // loops 7 to 10.
  const auto first = std::max(static_cast<long long>(std::floor(head.from / length)), last - kMaxLoopsPerUpdate + 1);
  for (long long k = first; k <= last; ++k)
    for (const ClipEvent& e : clip.events)
      if (passed(static_cast<double>(k) * length + e.time)) add(e);
}

// ---- The pose -------------------------------------------------------------------------------

void Animator::Sample(int layer, const Playhead& head, std::vector<ChannelValue>& out, std::vector<uint32_t>& marks,
                      uint32_t mark) const {
  // Writes only the channels this state's clip has tracks for and stamps them with the mark. A
  // state without a clip stamps nothing, so the layer leaves those channels to what lies beneath.
  const AnimatorState& s = StateOf(layer, head.state);
  if (!s.clip) return;
  const AnimationClip& clip = *s.clip;
  const float local = clip.LocalTime(head.time);
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const uint16_t c = s.channelOf[i];
    out[c] = clip.Sample(clip.tracks[i], local);
    marks[c] = mark;
  }
}

// One layer's values per channel: its state, or the cross-fade between the state (or the frozen
// pose) and the next. A channel only one side moves fades against what lies beneath (override
// layers) or against no offset (additive layers, and frozen poses).
void Animator::LayerValues(int layer, AnimationScratch& scratch, bool overBeneath) const {
  const LayerPlay& play = layers_[static_cast<size_t>(layer)];
  const bool additive = controller_->layers[static_cast<size_t>(layer)].blending == LayerBlending::Additive;
  // A fresh mark makes all older stamps stale, which saves clearing the buffers for each layer.
  const uint32_t mark = scratch.NextMark();
  if (play.frozen) {
    for (size_t c = 0; c < play.frozenPose.size(); ++c)
      if (play.frozenTouched[c]) {
        scratch.source[c] = play.frozenPose[c];
        scratch.sourceMarks[c] = mark;
      }
  } else {
    Sample(layer, play.current, scratch.source, scratch.sourceMarks, mark);
  }
  const bool fading = play.next.state >= 0;
  const float fade = fading && play.fadeLength > 0 ? std::min(1.f, play.fadeElapsed / play.fadeLength) : 0.f;
  if (fading) Sample(layer, play.next, scratch.dest, scratch.destMarks, mark);

  for (size_t c = 0; c < rest_.size(); ++c) {
    const bool fromSource = scratch.sourceMarks[c] == mark;
    const bool fromDest = fading && scratch.destMarks[c] == mark;
    scratch.layerTouched[c] = fromSource || fromDest;
    if (!scratch.layerTouched[c]) continue;
    const AnimatedProperty property = controller_->channels[c].property;
    const ChannelValue base = overBeneath && !additive ? scratch.pose[c] : RestOffset(property);
    const ChannelValue a = fromSource ? scratch.source[c] : base;
    scratch.layerValue[c] = fading ? Mix(property, a, fromDest ? scratch.dest[c] : base, fade) : a;
  }
}

// Starts from no offset, then lays the layers on in order, each reading the pose left by those
// before it. Over a position offset of 1, a layer value of 2 at weight 0.5 gives 1.5 when
// overriding and 2 when additive.
void Animator::ComposePose(AnimationScratch& scratch) const {
  for (size_t c = 0; c < rest_.size(); ++c) scratch.pose[c] = RestOffset(controller_->channels[c].property);
  for (int l = 0; l < layerCount(); ++l) {
    const float weight = layers_[static_cast<size_t>(l)].weight;
    if (weight <= 0) continue;
    LayerValues(l, scratch, true);
    const bool additive = controller_->layers[static_cast<size_t>(l)].blending == LayerBlending::Additive;
    for (size_t c = 0; c < rest_.size(); ++c) {
      if (!scratch.layerTouched[c]) continue;
      const AnimatedProperty property = controller_->channels[c].property;
      scratch.pose[c] = additive ? AddOn(property, scratch.pose[c], scratch.layerValue[c], weight)
                                 : Mix(property, scratch.pose[c], scratch.layerValue[c], weight);
    }
  }
}

// Every value is built from the recorded rest, never from the part's present value, so offsets do
// not pile up over frames. A channel no layer touches is written back to rest, which also replaces
// changes other code made to that property. The comparisons skip the setter when nothing changed.
void Animator::WritePose(const AnimationScratch& scratch) {
  for (size_t c = 0; c < rest_.size(); ++c) {
    SceneObject* o = targets_[controller_->channels[c].target].Get();
    // A part that was not found or no longer exists is skipped; the other channels still play.
    if (!o) continue;
    Transform& t = o->transform;
    const ChannelValue& rest = rest_[c];
    const ChannelValue& offset = scratch.pose[c];
    switch (controller_->channels[c].property) {
    case AnimatedProperty::Position:
      if (const glm::vec3 p = glm::vec3(rest) + glm::vec3(offset); p != t.localPosition()) t.SetLocalPosition(p);
      break;
    case AnimatedProperty::Rotation:
      if (const glm::quat q = ToQuat(rest) * ToQuat(offset); q != t.localRotation()) t.SetLocalRotation(q);
      break;
    case AnimatedProperty::Scale:
      if (const glm::vec3 s = glm::vec3(rest) * glm::vec3(offset); s != t.localScale()) t.SetLocalScale(s);
      break;
    case AnimatedProperty::Field: // below, through the component
      break;
    }
  }
  // Fields add like positions, but go straight through the reference the component returns, with
  // no comparison first.
  for (const FieldBinding& f : fields_)
    if (f.owner) f.fields->AnimatedField(f.index) = glm::vec3(rest_[f.channel]) + glm::vec3(scratch.pose[f.channel]);
}

} // namespace engine
