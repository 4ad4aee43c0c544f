#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/anim/AnimatorLoader.h"

#include <cmath>
#include <filesystem>
#include <string_view>

namespace {

using engine::AnimatorSource;

// The shipped files of one animators folder, labelled as the loader labels them.
std::vector<AnimatorSource> Shipped(const std::string& folder) {
  std::vector<AnimatorSource> sources;
  for (const std::string& name : ShippedAssetNames(folder, ".json"))
    sources.push_back({folder + "/" + name, ShippedAsset(folder + "/" + name)});
  return sources;
}

bool Within(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

void CheckTransition(const engine::AnimatorTransition& t, const engine::AnimatorLayer& layer,
                     const engine::AnimatorController& c) {
  FuzzCheck(Within(t.to, layer.states.size()), "a transition to no state");
  for (const auto& condition : t.conditions)
    FuzzCheck(Within(condition.parameter, c.parameters.size()), "a condition on no parameter");
  FuzzCheck(std::isfinite(t.blend) && t.blend >= 0 && std::isfinite(t.exitTime) && std::isfinite(t.offset),
            "a transition timing that is not a number");
}

// An animator steps its controller without checking it again: every index must hold.
void CheckController(const engine::AnimatorController& c) {
  FuzzCheck(!c.layers.empty(), "a controller of no layers");
  for (const auto& channel : c.channels) FuzzCheck(channel.target < c.targets.size(), "a channel of no part");
  for (const auto& layer : c.layers) {
    FuzzCheck(!layer.states.empty() && Within(layer.defaultState, layer.states.size()), "a layer of no state");
    FuzzCheck(std::isfinite(layer.weight), "a layer weight that is not a number");
    for (const auto& t : layer.anyState) CheckTransition(t, layer, c);
    for (const auto& state : layer.states) {
      FuzzCheck(std::isfinite(state.length) && state.length > 0, "a state of no length");
      FuzzCheck(std::isfinite(state.speed), "a state speed that is not a number");
      FuzzCheck(state.speedParameter == -1 || Within(state.speedParameter, c.parameters.size()),
                "a speed on no parameter");
      if (state.clip) FuzzCheck(state.channelOf.size() == state.clip->tracks.size(), "a track of no channel");
      for (uint16_t channel : state.channelOf) FuzzCheck(channel < c.channels.size(), "a track past the channels");
      for (const auto& t : state.transitions) CheckTransition(t, layer, c);
    }
  }
}

void Check(const engine::AnimatorLibrary& library) {
  for (const std::string& line : library.problems)
    FuzzCheck(line.starts_with("animators/"), "a problem line does not name its file");
  for (const auto& [name, controller] : library.controllers) CheckController(*controller);
}

} // namespace

// The shipped controllers the input names (a base it extends), and the one that plays the shared
// clips: reading every shipped file for every input would slow the fuzzer tenfold.
std::vector<AnimatorSource> ControllersBeside(std::string_view input) {
  static const std::vector<AnimatorSource> controllers = Shipped("animators");
  std::vector<AnimatorSource> beside;
  for (const AnimatorSource& c : controllers) {
    const std::string name = std::filesystem::path(c.label).stem().string();
    if (name == "enemy" || input.find('"' + name + '"') != std::string_view::npos) beside.push_back(c);
  }
  return beside;
}

// The input is a controller read beside the shipped clips, then a shared clip file read with the
// shipped controller that plays them.
int FuzzAnimators(const uint8_t* data, size_t size) {
  FuzzQuiet();
  static const std::vector<AnimatorSource> clips = Shipped("animators/clips");
  const AnimatorSource input{"animators/input.json", std::string(reinterpret_cast<const char*>(data), size)};
  std::vector<AnimatorSource> controllers = ControllersBeside(input.text);

  controllers.push_back(input);
  Check(engine::ReadAnimators(clips, controllers));
  controllers.pop_back();
  Check(engine::ReadAnimators({{"animators/clips/input.json", input.text}}, controllers));
  return 0;
}
