/*
 * Keeps the player's display choices in the preference store and treats the store as the single
 * source of truth. Each button handler writes the next value, then has Apply and Show read it
 * back, so the frame pacing and the labels cannot drift from what is saved. Stored values are
 * checked on reading, and one that is not offered falls back to a default.
 */
#include "menus/DisplaySetting.h"

#include "audio/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacing.h"
#include "platform/store/StoreSystem.h"
#include "state/PrefKeys.h"

#include <algorithm>
#include <iterator>

namespace menus {

namespace {
constexpr ReticlePalette kPalettes[] = {
    {"Classic", {1, 1, 1, 1}, {1, 0.15f, 0.1f, 1}},
    {"Blue / Orange", {0.35f, 0.75f, 1, 1}, {1, 0.55f, 0.05f, 1}},
    {"White / Magenta", {1, 1, 1, 1}, {0.95f, 0.2f, 0.95f, 1}},
    {"Yellow / Blue", {1, 0.9f, 0.2f, 1}, {0.2f, 0.45f, 1, 1}},
};

// A cap outside the offered list, such as 45, reads as 60. CycleFrameRate relies on the result
// being in the list.
int StoredFrameRateCap() {
  const int cap = engine::Prefs().ReadInt(PrefKeys::kFrameRateCap, 60);
  return std::ranges::find(kFrameRateCaps, cap) != std::end(kFrameRateCaps) ? cap : 60;
}
bool BatterySaverOn() { return engine::Prefs().ReadInt(PrefKeys::kBatterySaver, 0) > 0; }
// The range check keeps a bad stored index from reading past the palette table.
int StoredPalette() {
  const int index = engine::Prefs().ReadInt(PrefKeys::kReticleColours, 0);
  return index >= 0 && index < static_cast<int>(std::size(kPalettes)) ? index : 0;
}
} // namespace

std::span<const ReticlePalette> ReticlePalettes() { return kPalettes; }
const ReticlePalette& ChosenReticlePalette() { return kPalettes[StoredPalette()]; }

} // namespace menus

void DisplaySetting::Apply(engine::Engine& engine) {
  engine::FramePacing* pacing = engine::FramePacing::Of(engine);
  if (!pacing) return; // headless and test runs pace themselves
  const int cap = menus::StoredFrameRateCap();
  const bool saver = menus::BatterySaverOn();
  // A cap of 0 means unlimited, so a plain minimum would pick 0 and lift the limit; the saver
  // replaces it with 30 instead. With the saver on, 120 also becomes 30; with it off the cap
  // passes through unchanged.
  pacing->maxFramesPerSecond =
      saver ? (cap == 0 ? menus::kBatterySaverFrameRate : std::min(cap, menus::kBatterySaverFrameRate)) : cap;
  pacing->renderScale = saver ? menus::kBatterySaverRenderScale : 1.f;
}

void DisplaySetting::OnActivate() {
  Apply(engine());
  Show();
}

void DisplaySetting::CycleFrameRate() {
  SoundManager::instance().PlayButtonSound(false);
  // The search always finds an entry, so at + 1 is at most the end of the list, where the choice
  // wraps: 120 goes to 0, and 0 goes back to 30.
  const int* at = std::ranges::find(menus::kFrameRateCaps, menus::StoredFrameRateCap());
  const int next = *(at + 1 == std::end(menus::kFrameRateCaps) ? std::begin(menus::kFrameRateCaps) : at + 1);
  engine::Prefs().WriteInt(PrefKeys::kFrameRateCap, next);
  Apply(engine());
  Show();
}

void DisplaySetting::ToggleBatterySaver() {
  SoundManager::instance().PlayButtonSound(false);
  engine::Prefs().WriteInt(PrefKeys::kBatterySaver, menus::BatterySaverOn() ? 0 : 1);
  Apply(engine());
  Show();
}

void DisplaySetting::CycleReticleColours() {
  SoundManager::instance().PlayButtonSound(false);
  const int count = static_cast<int>(menus::ReticlePalettes().size());
  // Wraps after the last palette: with four, index 3 goes to 0. Frame pacing does not depend on
  // the palette, so Apply is not called.
  engine::Prefs().WriteInt(PrefKeys::kReticleColours, (menus::StoredPalette() + 1) % count);
  Show();
}

void DisplaySetting::Show() {
  // Shows the chosen cap, not the effective one: with the saver on, a choice of 120 still reads
  // "FPS: 120".
  const int cap = menus::StoredFrameRateCap();
  if (frameRateText) frameRateText->text = cap == 0 ? std::string("FPS: UNLIMITED") : "FPS: " + std::to_string(cap);
  if (batterySaverText) batterySaverText->text = menus::BatterySaverOn() ? "SAVER: ON" : "SAVER: OFF";
  const menus::ReticlePalette& palette = menus::ChosenReticlePalette();
  if (reticleText) reticleText->text = std::string(palette.name);
  if (reticleUndetectedSwatch) reticleUndetectedSwatch->color = palette.undetected;
  if (reticleDetectedSwatch) reticleDetectedSwatch->color = palette.detected;
}
