/*
 * Turns JSON clip and controller files into a library of controllers, collecting the problems it
 * finds instead of stopping at the first. Shared clips are read first, then controllers that stand
 * alone, then those built on a base, as soon as that base is known. Inside a controller the order
 * is parameters, own clips, then layers, and within a layer states come before transitions,
 * because each step looks up names from the earlier ones. A document with a problem adds nothing
 * to the library but its problems, so the readers may carry on with half-valid data to report
 * more.
 */
#include "platform/anim/AnimatorLoader.h"

#include "platform/core/Transform.h"
#include "platform/data/Document.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace engine {

namespace {

using data::Record;

// Reserved as a transition's source; ReadState refuses a state of this name because a transition
// from it would land in the layer's anyState list.
constexpr std::string_view kAnyState = "Any";

// These tables pair the spelling in the files with the enum value. The readers go from spelling to
// value, and NameOf goes back again for problem messages.
constexpr std::pair<std::string_view, AnimatorParameterType> kParameterTypes[] = {
    {"float", AnimatorParameterType::Float},
    {"int", AnimatorParameterType::Int},
    {"bool", AnimatorParameterType::Bool},
    {"trigger", AnimatorParameterType::Trigger}};
constexpr std::pair<std::string_view, ConditionMode> kModes[] = {
    {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
    {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals},
    {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less}};
constexpr std::pair<std::string_view, LayerBlending> kBlendings[] = {{"override", LayerBlending::Override},
                                                                     {"additive", LayerBlending::Additive}};
constexpr std::pair<std::string_view, Interpolation> kInterpolations[] = {{"linear", Interpolation::Linear},
                                                                          {"smooth", Interpolation::Smooth}};

template <typename E, size_t N> std::string_view NameOf(const std::pair<std::string_view, E> (&names)[N], E value) {
  for (auto& [n, v] : names)
    if (v == value) return n;
  return "?";
}

using ClipTable = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

// ---- Clips ------------------------------------------------------------------------------------

struct KeyList {
  // Entry i here belongs to entry i of `values`; both are pushed together.
  std::vector<float> times;
  std::vector<ChannelValue> values;
};

// A field track keys "value"; a part's track keys position, rotation (Euler degrees) and scale.
void ReadTrack(Record t, AnimationClip& clip, double length, Interpolation clipInterpolation,
               std::set<std::string>& tracked) {
  ClipTrack track;
  t.Optional("path", track.path);
  const bool field = t.Optional("field", track.field);
  if (field && track.field.empty()) t.Problem("field", "empty");
  // A part may have one track of its own plus one for each field, so "Arm#" and "Arm#glow" can
  // stand side by side while a second "Arm#" is a problem. The set belongs to one clip, so other
  // clips may move the same part.
  if (!tracked.insert(track.path + "#" + track.field).second)
    t.Problem("path", fmt::format("\"{}\" has a track{} already", track.path, field ? " for this field" : ""));
  track.interpolation = clipInterpolation;
  t.Optional("interpolation", track.interpolation, kInterpolations);

  // One track in the file can become up to three in the clip, since a key need not give every
  // property. Keys at 0 with position and rotation and at 1 with position only make a position
  // track with times 0 and 1 and a rotation track with time 0.
  KeyList keys[4]; // by AnimatedProperty
  // Below the lowest allowed time, so a first key at 0 counts as later than it.
  float previous = -1;
  t.List("keys", [&](Record k) {
    float time = 0;
    const bool timed = k.Required("time", time, data::Range{0, length});
    if (timed && time <= previous)
      k.Problem("time", fmt::format("{} is not after the key before it ({})", time, previous));
    // Keeps the latest time so far, not the last one read: after 0, 0.5, 0.2, a key at 0.3 is
    // still compared with 0.5 and reported too.
    previous = std::max(previous, time);
    // Without a usable time the key is dropped, but its values are still read, so mistakes in them
    // are reported in the same run.
    auto add = [&](AnimatedProperty p, const ChannelValue& value) {
      if (!timed) return;
      keys[static_cast<int>(p)].times.push_back(time);
      keys[static_cast<int>(p)].values.push_back(value);
    };
    glm::vec3 v;
    if (field) {
      if (k.Required("value", v)) add(AnimatedProperty::Field, ChannelValue(v, 0));
      return;
    }
    if (k.Optional("position", v)) add(AnimatedProperty::Position, ChannelValue(v, 0));
    // The file's Euler angles are turned into a quaternion here, which needs all four components;
    // the other properties fill three and leave the last at 0.
    if (k.Optional("rotation", v)) add(AnimatedProperty::Rotation, FromQuat(Transform::Euler(v)));
    if (k.Optional("scale", v)) add(AnimatedProperty::Scale, ChannelValue(v, 0));
    if (!k.Has("position") && !k.Has("rotation") && !k.Has("scale"))
      k.Problem("position", "a key needs a position, rotation or scale");
  });
  bool any = false;
  // The index is the AnimatedProperty value itself, so the array size and this loop must grow with
  // that enum. The same `track` is handed over each time with only its property changed.
  for (int p = 0; p < 4; ++p) {
    if (keys[p].times.empty()) continue;
    track.property = static_cast<AnimatedProperty>(p);
    clip.AddTrack(track, keys[p].times, keys[p].values);
    any = true;
  }
  if (!any && t.Has("keys")) t.Problem("keys", "none");
}

std::shared_ptr<AnimationClip> ReadClip(Record c, const std::string& name) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  // Kept as a double because rounding to float can move the bound below the written number: 0.7
  // becomes about 0.69999999, which would put a key written at 0.7 outside the clip.
  double length = 1; // the bound for key and event times, as written
  if (c.Required("length", length, data::Range{0.001, 600})) clip->length = static_cast<float>(length);
  c.Optional("loop", clip->loop);
  Interpolation interpolation = Interpolation::Linear;
  c.Optional("interpolation", interpolation, kInterpolations);
  std::set<std::string> tracked;
  c.List("tracks", [&](Record t) { ReadTrack(t, *clip, length, interpolation, tracked); });
  if (clip->tracks.empty() && c.Has("tracks")) c.Problem("tracks", "none");
  c.OptionalList("events", [&](Record e) {
    ClipEvent event;
    if (e.Required("name", event.name) && event.name.empty()) e.Problem("name", "empty");
    e.Required("time", event.time, data::Range{0, length});
    clip->events.push_back(std::move(event));
  });
  // Events may be written in any order. The stable sort keeps file order for equal times: step at
  // 0.5, whoosh at 0.2, dust at 0.5 become whoosh, step, dust.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return clip;
}

// Reads the "clips" list into `out`; a name already in `also` (another file's) is a problem.
void ReadClips(Record top, ClipTable& out, const ClipTable* also) {
  top.OptionalList("clips", "name", [&](Record c, const std::string& name) {
    // Read before the name is checked, so a clip with a taken name still has its own problems
    // reported.
    auto clip = ReadClip(c, name);
    if (also && also->contains(name))
      c.Problem("name", fmt::format("\"{}\" is defined in another clip file already", name));
    else
      out.emplace(name, std::move(clip));
  });
}

// ---- Controllers ------------------------------------------------------------------------------

void UseClip(AnimatorState& state, std::shared_ptr<const AnimationClip> clip) {
  // Length and loop are copied into the state, so they must be set again with every change of
  // clip. The pointer is moved last because `clip` is empty afterwards.
  state.length = clip->length;
  state.loop = clip->loop;
  state.clip = std::move(clip);
}

// One controller being read, with what its parts need to see of the others.
struct Reading {
  AnimatorController& c;
  const ClipTable& own;
  const ClipTable& shared;
  std::vector<bool> typed; // per parameter: its type was read (else conditions on it say nothing more)
};

void ReadParameters(Record top, Reading& r) {
  top.OptionalList("parameters", "name", [&](Record e, const std::string& name) {
    AnimatorParameter p;
    p.name = name;
    // Pushed once for each parameter, whether or not the type could be read, so that `typed` and
    // the controller's parameters share their indices.
    r.typed.push_back(e.Required("type", p.type, kParameterTypes));
    // The type decides which member of the initial value the default goes into, so it has to be
    // read before the default.
    switch (p.type) {
    case AnimatorParameterType::Float:
      e.Optional("default", p.initial.f, data::Range{-1e6, 1e6});
      break;
    case AnimatorParameterType::Int:
      e.Optional("default", p.initial.i);
      break;
    case AnimatorParameterType::Bool:
      e.Optional("default", p.initial.on);
      break;
    case AnimatorParameterType::Trigger:
      if (e.Has("default")) e.Problem("default", "a trigger starts unset and has no default");
      break;
    }
    r.c.parameters.push_back(std::move(p));
  });
}

// if tests a bool or a trigger, ifNot a bool, equals and notEquals an int, greater and less an int
// or a float.
bool Suits(ConditionMode mode, AnimatorParameterType type) {
  using T = AnimatorParameterType;
  switch (mode) {
  case ConditionMode::If:
    return type == T::Bool || type == T::Trigger;
  case ConditionMode::IfNot:
    return type == T::Bool;
  case ConditionMode::Equals:
  case ConditionMode::NotEquals:
    return type == T::Int;
  case ConditionMode::Greater:
  case ConditionMode::Less:
    return type == T::Int || type == T::Float;
  }
  return false;
}

void ReadCondition(Record e, const Reading& r, AnimatorTransition& t) {
  AnimatorCondition cond;
  // Replaces the struct's default of 0, which would make a condition without a parameter name test
  // the first parameter.
  cond.parameter = -1;
  std::string name;
  if (e.Required("parameter", name) && (cond.parameter = r.c.FindParameter(name)) < 0)
    e.Problem("parameter", fmt::format("unknown parameter \"{}\"", name));
  const bool modeRead = e.Required("mode", cond.mode, kModes);
  // Without a known parameter, its type and a mode, there is no telling which value would be
  // right, so the condition is dropped without a further problem about it.
  if (cond.parameter < 0 || !modeRead || !r.typed[static_cast<size_t>(cond.parameter)]) {
    e.Has("value");
    return;
  }
  const AnimatorParameterType type = r.c.parameters[static_cast<size_t>(cond.parameter)].type;
  if (!Suits(cond.mode, type))
    e.Problem("mode", fmt::format("\"{}\" cannot test the {} parameter \"{}\"", NameOf(kModes, cond.mode),
                                  NameOf(kParameterTypes, type), name));
  // The parameter's type picks the threshold: "less" with value 3 sets intThreshold for an int
  // parameter and threshold for a float one. If and ifNot take none.
  if (cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot) {
    if (e.Has("value")) e.Problem("value", "not used by if and ifNot");
  } else if (type == AnimatorParameterType::Int) {
    e.Required("value", cond.intThreshold);
  } else {
    e.Required("value", cond.threshold, data::Range{-1e6, 1e6});
  }
  t.conditions.push_back(cond);
}

void ReadTransition(Record e, const Reading& r, AnimatorLayer& layer, int layerIndex) {
  AnimatorTransition t;
  // As with a condition's parameter, -1 keeps a missing destination from being read as state 0.
  t.to = -1;
  std::string from, to;
  int fromState = -1;
  // "Any" skips the lookup and leaves fromState at -1, which is why the checks below test the name
  // as well as the index.
  if (e.Required("from", from) && from != kAnyState && (fromState = r.c.FindState(layerIndex, from)) < 0)
    e.Problem("from", fmt::format("unknown state \"{}\"", from));
  if (e.Required("to", to) && (t.to = r.c.FindState(layerIndex, to)) < 0)
    e.Problem("to", fmt::format("unknown state \"{}\"", to));
  e.OptionalList("conditions", [&](Record c) { ReadCondition(c, r, t); });
  // Whether the field was given is kept apart from its value, so an exit time of 0 differs from
  // having none.
  t.hasExitTime = e.Optional("exitTime", t.exitTime, data::Range{0, 100});
  e.Optional("blend", t.blend, data::Range{0, 10});
  e.Optional("offset", t.offset, data::Range{0, 1});
  if (e.Optional("canTransitionToSelf", t.canTransitionToSelf) && from != kAnyState)
    e.Problem("canTransitionToSelf", "only transitions from \"Any\" take it");
  if (!t.hasExitTime && t.conditions.empty() && !e.Has("conditions"))
    e.Problem("conditions", "none and no exitTime: it would be taken every frame");
  // Unresolved names must stop here, since -1 would be used as an index into the layer's states.
  // Their problems are noted already, so the controller will be refused.
  if (t.to < 0 || (from != kAnyState && fromState < 0)) return;
  if (from == kAnyState)
    layer.anyState.push_back(std::move(t));
  else
    layer.states[static_cast<size_t>(fromState)].transitions.push_back(std::move(t));
}

void ReadState(Record e, const std::string& name, const Reading& r, AnimatorLayer& layer) {
  AnimatorState s;
  s.name = name;
  if (s.name == kAnyState) e.Problem("name", "\"Any\" stands for every state in transitions");
  std::string clipName;
  if (e.Optional("clip", clipName)) {
    // The controller's own clips win over shared ones, so a controller can redefine a shared
    // clip's name for itself alone.
    auto found = r.own.find(clipName);
    if (found != r.own.end())
      UseClip(s, found->second);
    else if (found = r.shared.find(clipName); found != r.shared.end())
      UseClip(s, found->second);
    else
      e.Problem("clip", fmt::format("unknown clip \"{}\"", clipName));
    for (std::string_view field : {"length", "loop"})
      if (e.Has(field)) e.Problem(field, "comes from the clip");
  } else {
    e.Optional("length", s.length, data::Range{0.001, 600});
    e.Optional("loop", s.loop);
  }
  e.Optional("speed", s.speed, data::Range{0, 100});
  std::string speedParameter;
  if (e.Optional("speedParameter", speedParameter)) {
    // The lookup works only because the parameters were read before the layers.
    s.speedParameter = r.c.FindParameter(speedParameter);
    if (s.speedParameter < 0 ||
        r.c.parameters[static_cast<size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
      e.Problem("speedParameter", fmt::format("\"{}\" is not a float parameter", speedParameter));
  }
  // Added even when something above was wrong, so that transitions naming this state do not bring
  // up "unknown state" problems as well.
  layer.states.push_back(std::move(s));
}

void ReadLayer(Record e, const std::string& name, Reading& r) {
  // The layer's index is taken before it is added. It goes into the controller first because
  // FindState searches there by index while its states and transitions are read. `layer` stays
  // valid as long as no other layer is added before this function returns.
  const int index = static_cast<int>(r.c.layers.size());
  AnimatorLayer& layer = r.c.layers.emplace_back();
  layer.name = name;
  e.Optional("blending", layer.blending, kBlendings);
  // The weight is read before the index is tested, so its range is checked on every layer and the
  // first one is then told that it takes none.
  if (e.Optional("weight", layer.weight, data::Range{0, 1}) && index == 0)
    e.Problem("weight", "the first layer always applies in full");
  e.Optional("restartWhenShown", layer.restartWhenShown);
  e.List("states", "name", [&](Record s, const std::string& stateName) { ReadState(s, stateName, r, layer); });
  if (layer.states.empty() && e.Has("states")) e.Problem("states", "none: a layer needs at least one");
  std::string defaultState;
  // Falls back to state 0 after a failed lookup, so that -1 is not left behind as a state index.
  if (e.Optional("defaultState", defaultState) && (layer.defaultState = r.c.FindState(index, defaultState)) < 0) {
    e.Problem("defaultState", fmt::format("unknown state \"{}\"", defaultState));
    layer.defaultState = 0;
  }
  // Read after the whole state list, so a transition may name states in any order, including one
  // listed after its source.
  e.OptionalList("transitions", [&](Record t) { ReadTransition(t, r, layer, index); });
}

std::shared_ptr<AnimatorController> ReadController(Record top, std::string name, const ClipTable& shared) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  ClipTable own;
  // Holds references, so the clips put into `own` below are visible to ReadState through it. `own`
  // must therefore be filled before the layers are read.
  Reading reading{*c, own, shared, {}};
  ReadParameters(top, reading);
  ReadClips(top, own, nullptr);
  top.List("layers", "name", [&](Record l, const std::string& layerName) { ReadLayer(l, layerName, reading); });
  if (c->layers.empty() && top.Has("layers")) top.Problem("layers", "none: a controller needs at least one");
  // Needs the finished layers, as the channels come from the clips their states ended up with.
  c->LinkChannels();
  return c;
}

// A controller on a base: the base's machine with clips of the same names replaced.
std::shared_ptr<AnimatorController> ReadOverride(Record top, std::string name, const AnimatorController& base) {
  // A copy, so replacing clips leaves the base as it was. Clips that are not replaced stay shared
  // with it through their pointers.
  auto c = std::make_shared<AnimatorController>(base);
  c->name = std::move(name);
  for (std::string_view field : {"parameters", "layers"})
    if (top.Has(field)) top.Problem(field, fmt::format("comes from the base \"{}\"", base.name));
  ClipTable own;
  ReadClips(top, own, nullptr);
  // Matched by clip name, not by state, so one entry replaces the clip in every state that plays
  // it. The new clip bears the same name, which lets a controller based on this one replace it
  // again.
  for (const auto& [clipName, clip] : own) {
    bool used = false;
    for (auto& layer : c->layers)
      for (auto& state : layer.states)
        if (state.clip && state.clip->name == clipName) {
          // The state takes the new clip's length too. Exit times are normalised, so they move
          // with it: 0.9 falls at 1.8 seconds in a 2 second clip and at 0.9 seconds in a 1 second
          // one.
          UseClip(state, clip);
          used = true;
        }
    if (!used) top.Problem("clips", fmt::format("the base \"{}\" plays no clip \"{}\"", base.name, clipName));
  }
  // The copied channels and channelOf lists describe the base's clips, and a replacement may have
  // other tracks, so they are built afresh.
  c->LinkChannels();
  return c;
}

// The file name without folder and extension, so "animators/hero.json" is "hero"; this is also the
// name a "base" field refers to.
std::string ControllerName(const std::string& label) { return std::filesystem::path(label).stem().string(); }

// Adds the document's problems to `problems`; true when it had none.
bool Finished(data::Document& doc, std::vector<std::string>& problems) {
  // Problems noted on a document's records reach the library through this call, so every way of
  // handling a document has to end here.
  const data::Problems found = doc.Finish();
  problems.insert(problems.end(), found.begin(), found.end());
  return found.empty();
}

} // namespace

// Works on text alone and touches no files. The order of the sources decides which of two clip
// files with the same clip name is blamed: the later one.
AnimatorLibrary ReadAnimators(const std::vector<AnimatorSource>& clipFiles,
                              const std::vector<AnimatorSource>& controllerFiles) {
  AnimatorLibrary library;
  ClipTable shared;
  for (const AnimatorSource& file : clipFiles) {
    data::Document doc = data::Document::Parse(file.text, file.label);
    ClipTable clips;
    ReadClips(doc.Root(), clips, &shared);
    // All or nothing for a file: one bad clip keeps its neighbours out too, and controllers that
    // use them then report unknown clips.
    if (Finished(doc, library.problems)) shared.merge(clips);
  }

  // Plain controllers first, then those on a base, as their bases become known.
  struct OnBase {
    // The document is kept with the entry because its content is read only once the base is known.
    data::Document doc;
    std::string name, base;
  };
  std::vector<OnBase> onBase;
  // Names that failed, so a controller built on one is told that its base was refused rather than
  // that it is unknown.
  std::set<std::string> refused;
  auto finish = [&](data::Document& doc, std::shared_ptr<AnimatorController> c) {
    if (Finished(doc, library.problems))
      library.controllers.emplace(c->name, std::move(c));
    else
      refused.insert(c->name);
  };
  for (const AnimatorSource& file : controllerFiles) {
    data::Document doc = data::Document::Parse(file.text, file.label);
    Record top = doc.Root();
    std::string base;
    if (top.Has("base")) {
      top.Required("base", base);
      // `top` must not be used after the document is moved away; the later pass asks the stored
      // document for its root again.
      onBase.push_back({std::move(doc), ControllerName(file.label), base});
      continue;
    }
    finish(doc, ReadController(top, ControllerName(file.label), shared));
  }
  // Goes round until a pass settles nothing. With c on b listed before b on a, the first pass
  // leaves c waiting and settles b, and the second settles c. Every pass that makes progress
  // removes an entry, so the loop ends.
  for (bool progress = true; progress && !onBase.empty();) {
    progress = false;
    for (auto it = onBase.begin(); it != onBase.end();) {
      auto found = library.controllers.find(it->base);
      // Waits only while the base is itself still in the list. A controller that names itself as
      // base finds its own entry, so it waits until the loop gives up and is reported with the
      // rings.
      const bool waiting =
          found == library.controllers.end() && !refused.contains(it->base) &&
          std::any_of(onBase.begin(), onBase.end(), [&](const OnBase& o) { return o.name == it->base; });
      if (waiting) {
        ++it;
        continue;
      }
      Record top = it->doc.Root();
      if (found != library.controllers.end()) {
        finish(it->doc, ReadOverride(top, it->name, *found->second));
      } else {
        top.Problem("base", refused.contains(it->base) ? fmt::format("\"{}\" was refused", it->base)
                                                       : fmt::format("unknown controller \"{}\"", it->base));
        for (std::string_view field : {"parameters", "layers", "clips"}) top.Has(field);
        Finished(it->doc, library.problems);
        // Recorded so that controllers based on this one stop waiting and fail in their turn.
        refused.insert(it->name);
      }
      it = onBase.erase(it);
      progress = true;
    }
  }
  // Also catches controllers that are outside a ring but build on one of its members, since their
  // base stays in the list as well.
  for (OnBase& o : onBase) { // bases that extend each other in a ring
    o.doc.Root().Problem("base", fmt::format("\"{}\" never becomes known (a ring of bases?)", o.base));
    Finished(o.doc, library.problems);
  }
  return library;
}

AnimatorLibrary LoadAnimatorFolder(const std::filesystem::path& folder) {
  AnimatorLibrary library;
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    library.problems.push_back(
        fmt::format("{}: not found", folder.empty() ? std::string("animators") : folder.string()));
    return library;
  }
  std::vector<std::string> unreadable;
  // Looks at one folder without going into those below it, so the controller pass does not pick up
  // the files in "clips". If "clips" does not exist, the error code leaves the iterator at its end
  // and the list is empty, with no problem noted.
  auto collect = [&](const std::filesystem::path& dir, const std::string& labelDir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the order of problems, and the file blamed for
    // a duplicate clip, the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<AnimatorSource> sources;
    for (const auto& path : files) {
      const std::string label = labelDir + "/" + path.filename().string();
      std::ifstream in(path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      if (!in)
        unreadable.push_back(fmt::format("{}: cannot be read", label));
      else
        sources.push_back({label, text.str()});
    }
    return sources;
  };
  const std::string prefix = folder.filename().string();
  library = ReadAnimators(collect(folder / "clips", prefix + "/clips"), collect(folder, prefix));
  // Held apart until now because the assignment above replaces the whole library. They go in front
  // since a file that could not be read may be the cause of unknown clips or bases reported after
  // it.
  library.problems.insert(library.problems.begin(), unreadable.begin(), unreadable.end());
  return library;
}

} // namespace engine
