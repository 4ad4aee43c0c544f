#include "platform/anim/AnimatorLoader.h"

#include "platform/core/Transform.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <sstream>

using nlohmann::json;

namespace engine {

namespace {

constexpr std::string_view kAnyState = "Any";

template <typename E> using Names = std::span<const std::pair<std::string_view, E>>;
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

std::string Shown(const json& v) {
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// One file's problems, each "file: entry: field: problem".
class Report {
public:
  Report(std::string_view file, std::vector<std::string>& out) : file_(file), out_(out) {}
  void Add(std::string_view entry, std::string_view field, std::string_view problem) {
    out_.push_back(fmt::format("{}: {}: {}: {}", file_, entry, field, problem));
    ++count_;
  }
  int count() const { return count_; }

private:
  std::string_view file_;
  std::vector<std::string>& out_;
  int count_ = 0;
};

// Names a list entry from its fields, or "" when it cannot.
using Labeller = std::function<std::string(const json&)>;

Labeller ByField(std::string key) {
  return [key = std::move(key)](const json& item) {
    auto it = item.find(key);
    if (it == item.end() || !(it->is_string() || it->is_number())) return std::string();
    return fmt::format("{}={}", key, it->is_string() ? it->get<std::string>() : it->dump());
  };
}

// Tracks by their part, and field when they key one: "tracks[path=chest/head]".
std::string TrackLabel(const json& item) {
  std::string label = ByField("path")(item);
  if (const std::string field = ByField("field")(item); !field.empty()) label += (label.empty() ? "" : ",") + field;
  return label;
}

// Transitions are named by their ends: "transitions[Idle -> Fire]".
std::string TransitionLabel(const json& item) {
  auto from = item.find("from"), to = item.find("to");
  if (from == item.end() || to == item.end() || !from->is_string() || !to->is_string()) return {};
  return fmt::format("{} -> {}", from->get<std::string>(), to->get<std::string>());
}

// One JSON object read as an entry. Each field the reader asks for counts as known; Finish reports
// the others, so a misspelt field never passes quietly. Absent optional fields keep their defaults.
class Entry {
public:
  Entry(const json& object, std::string name, Report& report)
      : object_(object), name_(std::move(name)), report_(report) {}

  void Problem(std::string_view field, std::string_view problem) const {
    report_.Add(name_.empty() ? "(top level)" : name_, field, problem);
  }

  const json* Field(std::string_view field) {
    known_.push_back(field);
    auto it = object_.find(field);
    return it == object_.end() ? nullptr : &*it;
  }
  bool Missing(std::string_view field) {
    if (Field(field)) return false;
    Problem(field, "missing");
    return true;
  }
  bool Text(std::string_view field, std::string& out) {
    const json* v = Field(field);
    if (!v) return false;
    if (!v->is_string()) return Wrong(field, "a text", *v);
    out = v->get<std::string>();
    return true;
  }
  bool Number(std::string_view field, float& out, float min, float max) {
    const json* v = Field(field);
    if (!v) return false;
    // Compared as the float it becomes, so a bound written in the same text is inside.
    if (!v->is_number() || !(v->get<float>() >= min && v->get<float>() <= max))
      return Wrong(field, fmt::format("a number from {} to {}", min, max), *v);
    out = v->get<float>();
    return true;
  }
  bool Whole(std::string_view field, int& out) {
    const json* v = Field(field);
    if (!v) return false;
    if (!v->is_number_integer() || v->get<double>() < INT32_MIN || v->get<double>() > INT32_MAX)
      return Wrong(field, "a whole number", *v);
    out = v->get<int>();
    return true;
  }
  bool Flag(std::string_view field, bool& out) {
    const json* v = Field(field);
    if (!v) return false;
    if (!v->is_boolean()) return Wrong(field, "true or false", *v);
    out = v->get<bool>();
    return true;
  }
  bool Vector(std::string_view field, glm::vec3& out) {
    const json* v = Field(field);
    if (!v) return false;
    const bool ok = v->is_array() && v->size() == 3 && std::all_of(v->begin(), v->end(), [](const json& n) {
                      return n.is_number() && std::abs(n.get<double>()) < 1e6;
                    });
    if (!ok) return Wrong(field, "[x, y, z]", *v);
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    return true;
  }
  template <typename E> bool Choice(std::string_view field, E& out, Names<E> names) {
    const json* v = Field(field);
    if (!v) return false;
    if (v->is_string())
      for (auto& [n, value] : names)
        if (n == v->get<std::string>()) {
          out = value;
          return true;
        }
    std::string allowed;
    for (auto& [n, value] : names) allowed += fmt::format("{}\"{}\"", allowed.empty() ? "" : ", ", n);
    return Wrong(field, "one of " + allowed, *v);
  }

  // Calls `read` with an entry for every object in the list under `field`, named by `label`
  // ("states[name=Fire]"), or by its place when `label` finds no name.
  void Items(std::string_view field, const Labeller& label, bool required, const std::function<void(Entry&)>& read) {
    const json* list = Field(field);
    if (!list) {
      if (required) Problem(field, "missing");
      return;
    }
    if (!list->is_array() || (required && list->empty())) {
      Wrong(field, required ? "a list with at least one entry" : "a list", *list);
      return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
      const json& item = (*list)[i];
      std::string itemName = item.is_object() ? label(item) : std::string();
      if (itemName.empty()) itemName = std::to_string(i);
      const std::string entryName = fmt::format("{}{}[{}]", name_.empty() ? "" : name_ + ".", field, itemName);
      if (!item.is_object()) {
        report_.Add(entryName, "(entry)", fmt::format("expected an object, got {}", Shown(item)));
        continue;
      }
      Entry entry(item, entryName, report_);
      read(entry);
      entry.Finish();
    }
  }

  void Finish() {
    for (auto it = object_.begin(); it != object_.end(); ++it)
      if (std::find(known_.begin(), known_.end(), it.key()) == known_.end()) Problem(it.key(), "unknown field");
  }

private:
  bool Wrong(std::string_view field, std::string_view expected, const json& got) {
    Problem(field, fmt::format("expected {}, got {}", expected, Shown(got)));
    return false;
  }

  const json& object_;
  std::string name_;
  Report& report_;
  std::vector<std::string_view> known_;
};

using ClipTable = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

// ---- Clips ------------------------------------------------------------------------------------

struct KeyList {
  std::vector<float> times;
  std::vector<ChannelValue> values;
};

void ReadTrack(Entry& e, AnimationClip& clip, Interpolation clipInterpolation, std::set<std::string>& paths) {
  ClipTrack track;
  e.Text("path", track.path);
  // A field track keys "value"; a part's track keys position, rotation and scale.
  const bool field = e.Text("field", track.field);
  if (field && track.field.empty()) e.Problem("field", "empty");
  if (!paths.insert(track.path + "#" + track.field).second)
    e.Problem("path", fmt::format("\"{}\" has a track{} already", track.path, field ? " for this field" : ""));
  track.interpolation = clipInterpolation;
  e.Choice("interpolation", track.interpolation, Names<Interpolation>(kInterpolations));

  KeyList keys[4]; // by AnimatedProperty
  float previous = -1;
  e.Items("keys", ByField("time"), true, [&](Entry& k) {
    float time = 0;
    const bool timed = !k.Missing("time") && k.Number("time", time, 0, clip.length);
    if (timed && time <= previous)
      k.Problem("time", fmt::format("{} is not after the key before it ({})", time, previous));
    previous = std::max(previous, time);
    auto add = [&](AnimatedProperty p, const ChannelValue& value) {
      if (!timed) return;
      keys[static_cast<int>(p)].times.push_back(time);
      keys[static_cast<int>(p)].values.push_back(value);
    };
    glm::vec3 v;
    if (field) {
      if (k.Missing("value")) return;
      if (k.Vector("value", v)) add(AnimatedProperty::Field, ChannelValue(v, 0));
      return;
    }
    if (k.Vector("position", v)) add(AnimatedProperty::Position, ChannelValue(v, 0));
    if (k.Vector("rotation", v)) add(AnimatedProperty::Rotation, FromQuat(Transform::Euler(v))); // degrees
    if (k.Vector("scale", v)) add(AnimatedProperty::Scale, ChannelValue(v, 0));
    if (!k.Field("position") && !k.Field("rotation") && !k.Field("scale"))
      k.Problem("(key)", "no position, rotation or scale");
  });
  for (int p = 0; p < 4; ++p) {
    if (keys[p].times.empty()) continue;
    track.property = static_cast<AnimatedProperty>(p);
    clip.AddTrack(track, keys[p].times, keys[p].values);
  }
}

std::shared_ptr<AnimationClip> ReadClip(Entry& e) {
  auto clip = std::make_shared<AnimationClip>();
  if (!e.Missing("name")) e.Text("name", clip->name);
  if (!e.Missing("length")) e.Number("length", clip->length, 0.001f, 600);
  e.Flag("loop", clip->loop);
  Interpolation interpolation = Interpolation::Linear;
  e.Choice("interpolation", interpolation, Names<Interpolation>(kInterpolations));
  std::set<std::string> paths;
  e.Items("tracks", TrackLabel, true, [&](Entry& t) { ReadTrack(t, *clip, interpolation, paths); });
  e.Items("events", ByField("name"), false, [&](Entry& ev) {
    ClipEvent event;
    if (!ev.Missing("name") && ev.Text("name", event.name) && event.name.empty()) ev.Problem("name", "empty");
    if (!ev.Missing("time")) ev.Number("time", event.time, 0, clip->length);
    clip->events.push_back(std::move(event));
  });
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return clip;
}

// Reads the "clips" list into `out`; a name already there (or in `also`) is a problem.
void ReadClips(Entry& top, ClipTable& out, const ClipTable* also, std::string_view alsoWhere) {
  top.Items("clips", ByField("name"), false, [&](Entry& e) {
    auto clip = ReadClip(e);
    if (clip->name.empty()) return;
    if (out.contains(clip->name))
      e.Problem("name", fmt::format("\"{}\" is defined twice", clip->name));
    else if (also && also->contains(clip->name))
      e.Problem("name", fmt::format("\"{}\" is defined in {} already", clip->name, alsoWhere));
    else
      out.emplace(clip->name, std::move(clip));
  });
}

// ---- Controllers ------------------------------------------------------------------------------

void UseClip(AnimatorState& state, std::shared_ptr<const AnimationClip> clip) {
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

void ReadParameters(Entry& top, Reading& r) {
  AnimatorController& c = r.c;
  top.Items("parameters", ByField("name"), false, [&](Entry& e) {
    AnimatorParameter p;
    if (!e.Missing("name")) e.Text("name", p.name);
    if (!p.name.empty() && c.FindParameter(p.name) >= 0)
      e.Problem("name", fmt::format("\"{}\" is declared twice", p.name));
    r.typed.push_back(!e.Missing("type") && e.Choice("type", p.type, Names<AnimatorParameterType>(kParameterTypes)));
    switch (p.type) {
    case AnimatorParameterType::Float:
      e.Number("default", p.initial.f, -1e6f, 1e6f);
      break;
    case AnimatorParameterType::Int:
      e.Whole("default", p.initial.i);
      break;
    case AnimatorParameterType::Bool:
      e.Flag("default", p.initial.on);
      break;
    case AnimatorParameterType::Trigger:
      if (e.Field("default")) e.Problem("default", "a trigger starts unset and has no default");
      break;
    }
    c.parameters.push_back(std::move(p));
  });
}

template <typename E> std::string_view NameOf(Names<E> names, E value) {
  for (auto& [n, v] : names)
    if (v == value) return n;
  return "?";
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

void ReadCondition(Entry& e, const Reading& r, AnimatorTransition& t) {
  const AnimatorController& c = r.c;
  AnimatorCondition cond;
  cond.parameter = -1;
  std::string name;
  if (!e.Missing("parameter") && e.Text("parameter", name) && (cond.parameter = c.FindParameter(name)) < 0)
    e.Problem("parameter", fmt::format("unknown parameter \"{}\"", name));
  const bool modeRead = !e.Missing("mode") && e.Choice("mode", cond.mode, Names<ConditionMode>(kModes));
  if (cond.parameter < 0 || !modeRead || !r.typed[static_cast<size_t>(cond.parameter)]) {
    e.Field("value");
    return;
  }
  const AnimatorParameterType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
  if (!Suits(cond.mode, type))
    e.Problem("mode",
              fmt::format("\"{}\" cannot test the {} parameter \"{}\"", NameOf(Names<ConditionMode>(kModes), cond.mode),
                          NameOf(Names<AnimatorParameterType>(kParameterTypes), type), name));
  if (cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot) {
    if (e.Field("value")) e.Problem("value", "not used by if and ifNot");
  } else if (!e.Missing("value")) {
    if (type == AnimatorParameterType::Int)
      e.Whole("value", cond.intThreshold);
    else
      e.Number("value", cond.threshold, -1e6f, 1e6f);
  }
  t.conditions.push_back(cond);
}

void ReadTransition(Entry& e, const Reading& r, AnimatorLayer& layer, int layerIndex) {
  const AnimatorController& c = r.c;
  AnimatorTransition t;
  t.to = -1;
  std::string from, to;
  int fromState = -1;
  if (!e.Missing("from") && e.Text("from", from) && from != kAnyState &&
      (fromState = c.FindState(layerIndex, from)) < 0)
    e.Problem("from", fmt::format("unknown state \"{}\"", from));
  if (!e.Missing("to") && e.Text("to", to) && (t.to = c.FindState(layerIndex, to)) < 0)
    e.Problem("to", fmt::format("unknown state \"{}\"", to));
  e.Items("conditions", ByField("parameter"), false, [&](Entry& ce) { ReadCondition(ce, r, t); });
  t.hasExitTime = e.Number("exitTime", t.exitTime, 0, 100);
  e.Number("blend", t.blend, 0, 10);
  e.Number("offset", t.offset, 0, 1);
  if (e.Flag("canTransitionToSelf", t.canTransitionToSelf) && from != kAnyState)
    e.Problem("canTransitionToSelf", "only transitions from \"Any\" take it");
  if (!t.hasExitTime && t.conditions.empty() && !e.Field("conditions"))
    e.Problem("conditions", "none and no exitTime: it would be taken every frame");
  if (t.to < 0 || (from != kAnyState && fromState < 0)) return;
  if (from == kAnyState)
    layer.anyState.push_back(std::move(t));
  else
    layer.states[static_cast<size_t>(fromState)].transitions.push_back(std::move(t));
}

void ReadState(Entry& e, const Reading& r, AnimatorLayer& layer) {
  const AnimatorController& c = r.c;
  AnimatorState s;
  if (!e.Missing("name")) e.Text("name", s.name);
  if (s.name == kAnyState) e.Problem("name", "\"Any\" stands for every state in transitions");
  for (const AnimatorState& other : layer.states)
    if (!s.name.empty() && other.name == s.name)
      e.Problem("name", fmt::format("\"{}\" is in this layer already", s.name));
  std::string clipName;
  if (e.Text("clip", clipName)) {
    auto found = r.own.find(clipName);
    if (found != r.own.end())
      UseClip(s, found->second);
    else if (found = r.shared.find(clipName); found != r.shared.end())
      UseClip(s, found->second);
    else
      e.Problem("clip", fmt::format("unknown clip \"{}\"", clipName));
    for (std::string_view field : {"length", "loop"})
      if (e.Field(field)) e.Problem(field, "comes from the clip");
  } else {
    e.Number("length", s.length, 0.001f, 600);
    e.Flag("loop", s.loop);
  }
  e.Number("speed", s.speed, 0, 100);
  std::string speedParameter;
  if (e.Text("speedParameter", speedParameter)) {
    s.speedParameter = c.FindParameter(speedParameter);
    if (s.speedParameter < 0 ||
        c.parameters[static_cast<size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
      e.Problem("speedParameter", fmt::format("\"{}\" is not a float parameter", speedParameter));
  }
  layer.states.push_back(std::move(s));
}

void ReadLayer(Entry& e, Reading& r) {
  AnimatorController& c = r.c;
  const int index = static_cast<int>(c.layers.size());
  c.layers.emplace_back();
  AnimatorLayer& layer = c.layers.back();
  if (!e.Missing("name")) e.Text("name", layer.name);
  for (int l = 0; l < index; ++l)
    if (!layer.name.empty() && c.layers[static_cast<size_t>(l)].name == layer.name)
      e.Problem("name", fmt::format("\"{}\" is a layer already", layer.name));
  e.Choice("blending", layer.blending, Names<LayerBlending>(kBlendings));
  if (e.Number("weight", layer.weight, 0, 1) && index == 0)
    e.Problem("weight", "the first layer always applies in full");
  e.Flag("restartWhenShown", layer.restartWhenShown);
  e.Items("states", ByField("name"), true, [&](Entry& s) { ReadState(s, r, layer); });
  std::string defaultState;
  if (e.Text("defaultState", defaultState) && (layer.defaultState = c.FindState(index, defaultState)) < 0) {
    e.Problem("defaultState", fmt::format("unknown state \"{}\"", defaultState));
    layer.defaultState = 0;
  }
  e.Items("transitions", TransitionLabel, false, [&](Entry& t) { ReadTransition(t, r, layer, index); });
}

std::shared_ptr<AnimatorController> ReadController(Entry& top, std::string name, const ClipTable& shared) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  ClipTable own;
  Reading reading{*c, own, shared, {}};
  ReadParameters(top, reading);
  ReadClips(top, own, nullptr, "");
  top.Items("layers", ByField("name"), true, [&](Entry& l) { ReadLayer(l, reading); });
  c->LinkChannels();
  return c;
}

// A controller on a base: the base's machine with clips of the same names replaced.
std::shared_ptr<AnimatorController> ReadOverride(Entry& top, std::string name, const AnimatorController& base) {
  auto c = std::make_shared<AnimatorController>(base);
  c->name = std::move(name);
  for (std::string_view field : {"parameters", "layers"})
    if (top.Field(field)) top.Problem(field, fmt::format("comes from the base \"{}\"", base.name));
  ClipTable own;
  ReadClips(top, own, nullptr, "");
  for (const auto& [clipName, clip] : own) {
    bool used = false;
    for (auto& layer : c->layers)
      for (auto& state : layer.states)
        if (state.clip && state.clip->name == clipName) {
          UseClip(state, clip);
          used = true;
        }
    if (!used)
      top.Problem(fmt::format("clips[name={}]", clipName),
                  fmt::format("the base \"{}\" plays no clip of that name", base.name));
  }
  c->LinkChannels();
  return c;
}

std::optional<json> Parse(const AnimatorSource& file, std::vector<std::string>& problems) {
  try {
    json document = json::parse(file.text);
    if (document.is_object()) return document;
    problems.push_back(fmt::format("{}: (file): (top level): expected an object", file.label));
  } catch (const json::exception& e) {
    problems.push_back(fmt::format("{}: (file): (text): not valid JSON ({})", file.label, e.what()));
  }
  return std::nullopt;
}

std::string ControllerName(const std::string& label) { return std::filesystem::path(label).stem().string(); }

} // namespace

AnimatorLibrary ReadAnimators(const std::vector<AnimatorSource>& clipFiles,
                              const std::vector<AnimatorSource>& controllerFiles) {
  AnimatorLibrary library;
  ClipTable shared;
  for (const AnimatorSource& file : clipFiles) {
    auto document = Parse(file, library.problems);
    if (!document) continue;
    Report report(file.label, library.problems);
    Entry top(*document, "", report);
    ClipTable clips;
    ReadClips(top, clips, &shared, "another clip file");
    top.Finish();
    if (report.count() == 0) shared.merge(clips);
  }

  // Plain controllers first, then those on a base, as their bases become known.
  std::vector<std::pair<const AnimatorSource*, json>> onBase;
  std::set<std::string> refused;
  auto finish = [&](Report& report, Entry& top, std::shared_ptr<AnimatorController> c) {
    top.Finish();
    if (report.count() == 0)
      library.controllers.emplace(c->name, std::move(c));
    else
      refused.insert(c->name);
  };
  for (const AnimatorSource& file : controllerFiles) {
    auto document = Parse(file, library.problems);
    if (!document) {
      refused.insert(ControllerName(file.label));
      continue;
    }
    if (document->contains("base")) {
      onBase.emplace_back(&file, std::move(*document));
      continue;
    }
    Report report(file.label, library.problems);
    Entry top(*document, "", report);
    top.Field("base");
    finish(report, top, ReadController(top, ControllerName(file.label), shared));
  }
  for (bool progress = true; progress && !onBase.empty();) {
    progress = false;
    for (auto it = onBase.begin(); it != onBase.end();) {
      const json* base = &(*it->second.find("base"));
      const std::string baseName = base->is_string() ? base->get<std::string>() : std::string();
      auto found = library.controllers.find(baseName);
      const bool waiting = found == library.controllers.end() && !refused.contains(baseName) &&
                           std::any_of(onBase.begin(), onBase.end(), [&](const auto& other) {
                             return ControllerName(other.first->label) == baseName;
                           });
      if (waiting) {
        ++it;
        continue;
      }
      Report report(it->first->label, library.problems);
      Entry top(it->second, "", report);
      std::string ignored;
      top.Text("base", ignored);
      if (found == library.controllers.end()) {
        top.Problem("base", refused.contains(baseName) ? fmt::format("\"{}\" was refused", baseName)
                                                       : fmt::format("unknown controller \"{}\"", baseName));
        refused.insert(ControllerName(it->first->label));
      } else {
        finish(report, top, ReadOverride(top, ControllerName(it->first->label), *found->second));
      }
      it = onBase.erase(it);
      progress = true;
    }
  }
  for (auto& [file, document] : onBase) // bases that extend each other in a ring
    library.problems.push_back(fmt::format("{}: (top level): base: \"{}\" never becomes known (a ring of bases?)",
                                           file->label, Shown(document["base"])));
  return library;
}

AnimatorLibrary LoadAnimatorFolder(const std::filesystem::path& folder) {
  std::vector<AnimatorSource> clipFiles, controllerFiles;
  std::vector<std::string> unreadable;
  const std::string prefix = folder.filename().string();
  auto collect = [&](const std::filesystem::path& dir, const std::string& labelDir, std::vector<AnimatorSource>& out) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      const std::string label = labelDir + "/" + path.filename().string();
      std::ifstream in(path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      if (!in)
        unreadable.push_back(fmt::format("{}: (file): (text): cannot be read", label));
      else
        out.push_back({label, text.str()});
    }
  };
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    AnimatorLibrary none;
    none.problems.push_back(
        fmt::format("{}: (folder): (path): not found", folder.empty() ? "animators" : folder.string()));
    return none;
  }
  collect(folder / "clips", prefix + "/clips", clipFiles);
  collect(folder, prefix, controllerFiles);
  AnimatorLibrary library = ReadAnimators(clipFiles, controllerFiles);
  library.problems.insert(library.problems.begin(), unreadable.begin(), unreadable.end());
  return library;
}

} // namespace engine
