/*
 * Finds a controller's parameters, layers and states by name, and builds the table that lets
 * several clips drive the same property of a part. Lookups give an index, or -1 when nothing
 * matches. The channel table is derived from the states' clips, so it has to be built again
 * whenever a state gets another clip.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
template <typename List> int IndexByName(const List& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}
} // namespace

int AnimatorController::FindParameter(std::string_view parameterName) const {
  return IndexByName(parameters, parameterName);
}

int AnimatorController::FindLayer(std::string_view layerName) const { return IndexByName(layers, layerName); }

int AnimatorController::FindState(int layer, std::string_view stateName) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  return IndexByName(layers[static_cast<size_t>(layer)].states, stateName);
}

// Equal path, property and field share one channel. If one state's clip moves "Arm" position and
// rotation and another's moves only "Arm" position, their channelOf lists are {0, 1} and {0}, with
// one target.
void AnimatorController::LinkChannels() {
  targets.clear();
  channels.clear();
  auto channelFor = [&](const ClipTrack& track) -> uint16_t {
    uint16_t target = 0;
    while (target < targets.size() && targets[target] != track.path) ++target;
    if (target == targets.size()) targets.push_back(track.path);
    for (uint16_t c = 0; c < channels.size(); ++c)
      if (channels[c].target == target && channels[c].property == track.property && channels[c].field == track.field)
        return c;
    channels.push_back({target, track.property, track.field});
    return static_cast<uint16_t>(channels.size() - 1);
  };
  for (auto& layer : layers)
    for (auto& state : layer.states) {
      state.channelOf.clear();
      if (state.clip)
        for (const ClipTrack& track : state.clip->tracks) state.channelOf.push_back(channelFor(track));
    }
}

void AnimatorController::WarnOnce(const std::string& key, std::string_view message) const {
  // The keys live in the controller, so animators sharing it also share the one warning.
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  log::Warn("animator controller \"{}\": {}", name, message);
}

} // namespace engine
