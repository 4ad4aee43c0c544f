// What the menus open outside the game and how the rate-us stars and the episode screen's
// attention cycle behave, pressed through their buttons.
#include "MenuFixture.h"

#include "menus/MissionSelection.h"
#include "menus/RateUsHelper.h"
#include "platform/device/DeviceSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using testing_support::MenuFlow;

// Presses the menu buttons that lead out of the game and steps time over the stars and the episode
// fade. CatchAddresses swaps the device's opener for one that adds to `opened`, so no browser or
// store starts. The tests install it after a launch and clear the list before the taps they
// compare, so each comparison sees just its own addresses.
class MenuPages : public MenuFlow {
protected:
  std::vector<std::string> opened;
  void CatchAddresses() {
    engine::Device().SetOpener([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
  }
};

TEST_F(MenuPages, ButtonsOpenTheirAddresses) {
  Launch();
  CatchAddresses();
  const std::string store = engine::Device().storePageAddress();
  Tap(Find("Privacy"));
  Tap(Find("Terms"));
  // Comparing the whole list also checks the order and that no tap opened anything extra.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://outpost-game.example/privacy", "https://outpost-game.example/terms"}));
  Tap(Find("Yes"));
  StepSeconds(2.2);
  GameMainMenu& menu = *engine().FindObjectOfType<GameMainMenu>();
  CatchAddresses();
  opened.clear();
  Tap("MoreGames", menu.MainMenuPanle);
  Tap("Privacy", menu.MainMenuPanle);
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://outpost-game.example/more", "https://outpost-game.example/privacy"}));
}

TEST_F(MenuPages, RatingFillsStarsAndOpensTheStoreFromFourStars) {
  struct Case {
    int stars;
    bool opensStore;
  };
  // Three and four stars are the two sides of the store limit. Each pass needs a new device,
  // because the rating is remembered and the test first expects it unset.
  for (const Case c : {Case{2, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
    SCOPED_TRACE(c.stars);
    GameMainMenu& menu = ToMenu();
    CatchAddresses();
    opened.clear();
    EXPECT_FALSE(game().IsRateUsCalled());
    Tap("Rate", menu.MainMenuPanle);
    ASSERT_TRUE(Shown(menu.RateUsPanel));
    auto* rate = menu.RateUsPanel->GetComponentInChildren<RateUsHelper>();
    Tap(rate->startButtons[c.stars - 1].Get());
    // Checks both ways: with 4 stars, buttons 0 to 3 must be gold and button 4 must not.
    for (size_t i = 0; i < rate->startButtons.size(); ++i)
      EXPECT_EQ(rate->startButtons[i]->object().GetComponent<engine::Image>()->color == rate->goldColor,
                static_cast<int>(i) < c.stars)
          << "star " << i + 1;
    EXPECT_EQ(rate->infoText->text, "Thank You For Your Co-Operation");
    EXPECT_EQ(opened, c.opensStore ? std::vector<std::string>{engine::Device().storePageAddress()}
                                   : std::vector<std::string>{});
    EXPECT_TRUE(game().IsRateUsCalled()) << "rated in every case";
    Tap("Close", menu.RateUsPanel);
    EXPECT_FALSE(Shown(menu.RateUsPanel));
    NewDevice();
  }
}

TEST_F(MenuPages, EpisodeButtonsFadeInTurnAndStopWhenTheScreenGoes) {
  GameMainMenu& menu = ToMenu();
  auto* screen = menu.MissionSelectionPanel->GetComponent<MissionSelection>();
  auto alpha = [&](size_t k) { return screen->GamisodeButtons[k]->object().GetComponent<engine::Image>()->color.a; };
  // When the first fade begins, in seconds after the screen opens; a fade time of 2 and a factor
  // of 3 would give 7.
  const double fadeStarts = 1 + screen->fadeTime * screen->ImageSelectDealay;
  menu.showMissionSelectionPanel();
  StepSeconds(fadeStarts - 0.05);
  EXPECT_FLOAT_EQ(alpha(0), 1.f) << "not yet";
  EXPECT_EQ(screen->GamisodeTittleText[0]->text.size() < screen->GamisodeTilleMessage[0].size(), true)
      << "the title is typed";
  // Starting 0.05 s early, this lands halfway through the fade, so the 0.8 limit leaves room for
  // frame rounding.
  StepSeconds(screen->fadeTime / 2 + 0.05);
  EXPECT_LT(alpha(0), 0.8f) << "fading out";
  EXPECT_FLOAT_EQ(alpha(1), 1.f) << "one at a time";
  menu.showMainMenuPanle(); // the screen goes mid-fade
  // Taken below full alpha, so a fade still running would visibly move it within the next second.
  const float frozen = alpha(0);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(alpha(0), frozen) << "the fade stopped with the screen";
  menu.showMissionSelectionPanel();
  Step();
  EXPECT_FLOAT_EQ(alpha(0), 1.f) << "back from the first episode";
  EXPECT_EQ(screen->currentImageNumber, 0);
}

} // namespace
