/*
 * Turns the placements of on-screen controls into JSON and back, and moves the live rects to
 * match. Each marked control records its position and sizes as scale-1 defaults, and later
 * placements are computed from those records. Loading checks the file's keys against the live
 * controls, so controls have to be marked before a layout is loaded. Saving gathers just the
 * placements that differ from the defaults, so a missing key stands for the default in both
 * directions.
 */
#include "loadout/HudLayout.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Document.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

} // namespace

// The sizes measured now count as scale 1, so calling this on an already resized control would
// make that size its new default.
void HudLayoutItem::Remember() {
  auto* rect = object().GetComponent<engine::RectTransform>();
  sizes_.clear();
  if (!rect) return;
  defaults_ = placement_ = {rect->anchoredPosition, 1};
  // The control's own rect has to go in first, because Apply moves the front entry and resizes the
  // rest. Direct children are recorded, deeper ones are not.
  sizes_.push_back({rect, rect->sizeDelta});
  for (int i = 0; i < transform().childCount(); ++i)
    if (auto* child = transform().GetChild(i)->object().GetComponent<engine::RectTransform>())
      sizes_.push_back({child, child->sizeDelta});
}

void HudLayoutItem::Apply(const HudPlacement& placement) {
  placement_ = {placement.position, std::clamp(placement.scale, kMinScale, kMaxScale)};
  if (sizes_.empty()) return;
  sizes_.front().rect->anchoredPosition = placement_.position;
  // Scaling the recorded size rather than the current one keeps repeated calls from compounding: a
  // 100-unit side set to 1.2 and then 1.5 ends at 150, not 180.
  for (const Sized& s : sizes_) s.rect->sizeDelta = s.size * placement_.scale;
}

HudLayoutItem& MakeMovable(engine::SceneObject& object, std::string key) {
  auto* item = object.AddComponent<HudLayoutItem>();
  item->key = std::move(key);
  item->Remember();
  return *item;
}

HudLayoutMap LoadHudLayout(const std::filesystem::path& file, const std::vector<std::string>& known,
                           std::vector<std::string>& problems) {
  HudLayoutMap layout;
  std::error_code ec;
  // With the error code overload a failed query does not throw; it reads as a missing file and
  // gives an empty layout.
  if (file.empty() || !std::filesystem::exists(file, ec)) return layout;
  engine::data::Document doc = engine::data::Document::Open(file, file.filename().string());
  engine::data::Record controls = doc.Root().Object("controls");
  for (const std::string& key : controls.Fields()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      controls.Problem(key, "no such control");
      continue;
    }
    engine::data::Record entry = controls.Object(key);
    HudPlacement p;
    const bool placed = entry.Required("position", p.position);
    // An absent scale is accepted and leaves the 1 that HudPlacement starts with; a scale that is
    // present but refused drops the whole entry.
    const bool sized =
        entry.Optional("scale", p.scale, {HudLayoutItem::kMinScale, HudLayoutItem::kMaxScale}) || !entry.Has("scale");
    // The limits are inclusive and apply in both directions from the anchor: x = -1280 passes, x =
    // 1281 is reported.
    const bool onScreen = placed && std::abs(p.position.x) <= 1280 && std::abs(p.position.y) <= 720;
    if (placed && !onScreen) entry.Problem("position", "off the screen");
    if (entry && onScreen && sized) layout[key] = p;
  }
  for (std::string& problem : doc.Finish()) problems.push_back(std::move(problem));
  return layout;
}

bool SaveHudLayout(const std::filesystem::path& file, const HudLayoutMap& layout, std::string& error) {
  std::string text = "{\n  \"controls\": {";
  // The separator goes before each entry, so the last one has no trailing comma and an empty
  // layout still gives a valid object.
  const char* separator = "\n";
  for (const auto& [key, p] : layout) {
    text += fmt::format("{}    {}: {{ \"position\": [{:.1f}, {:.1f}], \"scale\": {:.2f} }}", separator, Quoted(key),
                        p.position.x, p.position.y, p.scale);
    separator = ",\n";
  }
  text += "\n  }\n}\n";
  const std::filesystem::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out a failed open or write before the rename, so the existing layout
    // file stays untouched. The block's end closes the stream before the file is moved.
    if (!out.flush()) {
      error = fmt::format("{}: cannot be written", temporary.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) error = fmt::format("{}: cannot be replaced: {}", file.string(), ec.message());
  return !ec;
}

std::vector<HudLayoutItem*> HudLayoutItems(const engine::Engine& engine) {
  std::vector<HudLayoutItem*> items;
  engine.FindObjectsOfType(items, true);
  return items;
}

HudLayoutMap CurrentHudLayout(const engine::Engine& engine) {
  HudLayoutMap layout;
  for (const HudLayoutItem* item : HudLayoutItems(engine))
    if (!(item->placement() == item->defaults())) layout[item->key] = item->placement();
  return layout;
}

void ApplyHudLayout(const engine::Engine& engine, const HudLayoutMap& layout) {
  for (HudLayoutItem* item : HudLayoutItems(engine)) {
    const auto found = layout.find(item->key);
    // An empty map therefore resets every control, which is what the editor's reset relies on.
    if (found == layout.end())
      item->Reset();
    else
      item->Apply(found->second);
  }
}

std::vector<std::string> LoadAndApplyHudLayout(const engine::Engine& engine) {
  std::vector<std::string> problems;
  const engine::InputSystem* input = engine::InputSystem::Of(engine);
  if (!input || input->hudLayoutFile().empty()) return problems;
  std::vector<std::string> known;
  for (const HudLayoutItem* item : HudLayoutItems(engine)) known.push_back(item->key);
  const HudLayoutMap layout = LoadHudLayout(input->hudLayoutFile(), known, problems);
  for (const std::string& problem : problems)
    engine::log::Warn("hud layout: {}; that control keeps its default", problem);
  // Applied even when problems were found, so the good entries of a partly bad file still take
  // effect.
  ApplyHudLayout(engine, layout);
  return problems;
}
