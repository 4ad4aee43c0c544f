#pragma once
// DisplaySetting: the settings panel's frame-rate cap (30, 60, 120 or none), battery saver (30
// frames a second and a lower render scale) and reticle colours (palettes told apart without
// red-green vision). The choices are stored like the other settings and applied to the app's
// frame pacing whenever the component wakes or a choice changes.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <glm/glm.hpp>

#include <span>
#include <string_view>

namespace menus {

struct ReticlePalette {
  std::string_view name;
  glm::vec4 undetected; // the reticle over nothing
  glm::vec4 detected;   // the reticle over an enemy
};

// The palettes offered, the first being the default.
std::span<const ReticlePalette> ReticlePalettes();
// The stored choice. The player's reticle takes its detected and undetected colours from here
// when the player is built.
const ReticlePalette& ChosenReticlePalette();

inline constexpr int kFrameRateCaps[] = {30, 60, 120, 0}; // 0: unlimited
inline constexpr int kBatterySaverFrameRate = 30;
inline constexpr float kBatterySaverRenderScale = 0.7f;

} // namespace menus

class DisplaySetting : public engine::Component {
public:
  engine::Ref<engine::Text> frameRateText;
  engine::Ref<engine::Text> batterySaverText;
  engine::Ref<engine::Text> reticleText;
  engine::Ref<engine::Image> reticleUndetectedSwatch, reticleDetectedSwatch;

  void OnActivate() override;

  // Bound to the panel's buttons.
  void CycleFrameRate();
  void ToggleBatterySaver();
  void CycleReticleColours();

  // Hands the stored choices to the app's frame pacing.
  static void Apply(engine::Engine& engine);

private:
  void Show();
};
