#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "loadout/HudLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Controls of the touch layout and the HUD, as the game keys them.
const std::vector<std::string> kKnown = {"NormalControls/Fire",
                                         "NormalControls/SecondFire",
                                         "NormalControls/MoveStick",
                                         "NormalControls/Zoom",
                                         "NormalControls/Reload",
                                         "NormalControls/Jump",
                                         "HUD/Grenade",
                                         "HUD/Injection",
                                         "HUD/Drink"};

// A placement the HUD applies as it is: on the screen, at a scale the editor allows.
void CheckPlacements(const HudLayoutMap& layout) {
  for (const auto& [key, p] : layout) {
    FuzzCheck(std::ranges::find(kKnown, key) != kKnown.end(), "a control the game does not have");
    FuzzCheck(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::abs(p.position.x) <= 1280 &&
                  std::abs(p.position.y) <= 720,
              "a control off the screen");
    FuzzCheck(p.scale >= HudLayoutItem::kMinScale && p.scale <= HudLayoutItem::kMaxScale, "a scale out of range");
  }
}

bool Near(const HudPlacement& a, const HudPlacement& b) {
  return std::abs(a.position.x - b.position.x) <= 0.05f && std::abs(a.position.y - b.position.y) <= 0.05f &&
         std::abs(a.scale - b.scale) <= 0.005f;
}

} // namespace

// The input is the data folder's hud_layout.json: what it loads is applied, and saved back as it
// is the next time the player leaves the editor, so it must load again the same and without problems.
int FuzzHudLayout(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const auto file = WriteScratch("hud_layout.json", data, size);
  std::vector<std::string> problems;
  const HudLayoutMap layout = LoadHudLayout(file, kKnown, problems);
  CheckNamed(problems, "hud_layout.json");
  CheckPlacements(layout);
  std::string error;
  FuzzCheck(SaveHudLayout(file, layout, error), "a layout that cannot be saved");
  std::vector<std::string> again;
  const HudLayoutMap saved = LoadHudLayout(file, kKnown, again);
  FuzzCheck(again.empty(), "a saved layout with problems");
  FuzzCheck(saved.size() == layout.size() && std::ranges::equal(saved, layout,
                                                                [](const auto& a, const auto& b) {
                                                                  return a.first == b.first && Near(a.second, b.second);
                                                                }),
            "a saved layout that loads otherwise");
  return 0;
}
