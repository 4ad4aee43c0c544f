#pragma once
// The on-screen controls' own layout: where the player moved each control and how large it is.
// HudLayoutItem marks a control the player may move and resize (its key names it in the layout
// file); the layout is kept in hud_layout.json in the data folder:
//   { "controls": { "NormalControls/Fire": { "position": [-84, 84], "scale": 1.2 } } }
// `position` is the control's offset from its anchor in reference-screen units (1280x720), so a
// layout made on one screen fits another. A bad entry is reported as "file: entry: field:
// problem" and that control keeps its default place.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Engine;
class RectTransform;
} // namespace engine

struct HudPlacement {
  glm::vec2 position{0};
  float scale = 1;
  bool operator==(const HudPlacement&) const = default;
};
using HudLayoutMap = std::map<std::string, HudPlacement>;

class HudLayoutItem : public engine::Component {
public:
  static constexpr float kMinScale = 0.5f, kMaxScale = 2;

  std::string key; // "NormalControls/Fire": the layout group and the control

  // Places it; the scale is kept within kMinScale..kMaxScale and sizes its children with it.
  void Apply(const HudPlacement& placement);
  void Reset() { Apply(defaults_); }
  const HudPlacement& placement() const { return placement_; }
  const HudPlacement& defaults() const { return defaults_; }
  // Takes its rect and its children's as they are now as the default (MakeMovable does).
  void Remember();

private:
  struct Sized {
    engine::RectTransform* rect;
    glm::vec2 size;
  };
  HudPlacement defaults_, placement_;
  std::vector<Sized> sizes_; // its own rect and its children's, at scale 1
};

// Marks `object` (a HUD widget, built whole) as movable under `key`.
HudLayoutItem& MakeMovable(engine::SceneObject& object, std::string key);

// Reads a layout file: a missing file is no entries; every problem goes to `problems`, and a
// control not among `known` or with a bad field is left out.
HudLayoutMap LoadHudLayout(const std::filesystem::path& file, const std::vector<std::string>& known,
                           std::vector<std::string>& problems);
// Writes it whole (through a temporary file, so a crash never leaves half a layout); false with
// `error` when it cannot.
bool SaveHudLayout(const std::filesystem::path& file, const HudLayoutMap& layout, std::string& error);

// Every movable control of the running scenes, active or not.
std::vector<HudLayoutItem*> HudLayoutItems(const engine::Engine& engine);
// The placements of those that are not at their default.
HudLayoutMap CurrentHudLayout(const engine::Engine& engine);
// Places every control the layout names; the others go back to their defaults.
void ApplyHudLayout(const engine::Engine& engine, const HudLayoutMap& layout);
// Reads the layout file of this engine's input system (if it has one) and applies it, logging
// each problem; answers the problems.
std::vector<std::string> LoadAndApplyHudLayout(const engine::Engine& engine);
