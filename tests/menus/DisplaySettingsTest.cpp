// The settings panel's frame-rate cap, battery saver and reticle colours, pressed through their
// buttons: what the app's frame pacing gets, what is stored, and that every reticle palette stays
// readable without red-green vision.
#include "MenuFixture.h"

#include "menus/DisplaySetting.h"
#include "platform/ui/Text.h"

namespace {

using testing_support::MenuFlow;

class DisplaySettings : public MenuFlow {
protected:
  GameMainMenu* menu = nullptr;
  void OpenSettings() {
    menu = &ToMenu();
    Tap("Settings", menu->MainMenuPanle);
    ASSERT_TRUE(Shown(menu->SettingPanel));
  }
  std::string Caption(const char* button) {
    return Find(button, menu->SettingPanel)->object().GetComponentInChildren<engine::Text>()->text;
  }
};

TEST_F(DisplaySettings, FrameRateCapAndBatterySaverReachTheAppsPacing) {
  OpenSettings();
  struct Case {
    const char* press;
    const char* caption;
    int fps;
    float scale;
  };
  const Case cases[] = {
      {nullptr, "FPS: 60", 60, 1},           {"FrameRate", "FPS: 120", 120, 1},
      {"FrameRate", "FPS: UNLIMITED", 0, 1}, {"BatterySaver", "FPS: UNLIMITED", 30, 0.7f},
      {"FrameRate", "FPS: 30", 30, 0.7f},    {"FrameRate", "FPS: 60", 30, 0.7f},
      {"BatterySaver", "FPS: 60", 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    if (c.press) Tap(c.press, menu->SettingPanel);
    EXPECT_EQ(Caption("FrameRate"), c.caption);
    EXPECT_EQ(run->pacing.maxFramesPerSecond, c.fps);
    EXPECT_FLOAT_EQ(run->pacing.renderScale, c.scale);
  }
  Tap("BatterySaver", menu->SettingPanel);
  Restart(); // stored like the other settings, and applied at the next launch
  Launch();
  EXPECT_EQ(run->pacing.maxFramesPerSecond, 30);
  EXPECT_FLOAT_EQ(run->pacing.renderScale, 0.7f);
}

TEST_F(DisplaySettings, ReticleColoursCycleAndAreStored) {
  OpenSettings();
  const auto palettes = menus::ReticlePalettes();
  EXPECT_EQ(Caption("Reticle"), palettes[0].name);
  Tap("Reticle", menu->SettingPanel);
  EXPECT_EQ(Caption("Reticle"), palettes[1].name);
  Restart();
  EXPECT_EQ(menus::ChosenReticlePalette().name, palettes[1].name) << "the player's reticle reads this";
  for (size_t i = 0; i < palettes.size(); ++i) {
    ToMenu();
    menu = engine().FindObjectOfType<GameMainMenu>();
    Tap("Settings", menu->MainMenuPanle);
    Tap("Reticle", menu->SettingPanel);
  }
  EXPECT_EQ(menus::ChosenReticlePalette().name, palettes[1].name) << "a full turn comes back";
}

// Each palette's two colours as a red-green blind eye sees them (deuteranopia and protanopia,
// after Viénot, Brettel and Mollon) must stay well apart.
TEST(ReticlePalettes, ReadableWithoutRedGreenVision) {
  const glm::mat3 deuteranopia =
      glm::transpose(glm::mat3(0.29275f, 0.70725f, 0, 0.29275f, 0.70725f, 0, -0.02234f, 0.02234f, 1));
  const glm::mat3 protanopia =
      glm::transpose(glm::mat3(0.11238f, 0.88762f, 0, 0.11238f, 0.88762f, 0, 0.00401f, -0.00401f, 1));
  for (const menus::ReticlePalette& p : menus::ReticlePalettes()) {
    SCOPED_TRACE(std::string(p.name));
    for (const glm::mat3& eye : {deuteranopia, protanopia}) {
      const glm::vec3 a = eye * glm::vec3(p.undetected), b = eye * glm::vec3(p.detected);
      EXPECT_GT(glm::length(a - b), 0.45f);
    }
  }
}

} // namespace
