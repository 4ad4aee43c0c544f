// The main menu's optional screens: quick play, progress out of each episode's 24 levels, the
// coins-for-a-video button, and the swipe list's centred card.
#include "MenuFixture.h"

#include "menus/LevelSelection.h"
#include "menus/ModeSelectionFancy.h"
#include "menus/ModeSelectionNormal.h"
#include "menus/Swipe_LevelType.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "services/WatchVideoHelper.h"
#include "support/HeadlessEngine.h"

namespace {

using testing_support::MenuFlow;

// Walks the quick play screen from the main menu and back again: the play button starts disabled,
// a mode and an environment are picked, and Back must restore the main menu.
TEST_F(MenuFlow, QuickPlayPicksModeAndEnvironmentThenPlays) {
  GameMainMenu& menu = ToMenu();
  // Set by hand so that the check after the Mode2 tap proves something: choosing a mode has to
  // clear the flag, or the next game would start as a team match.
  game().TDMMode = true; // an abandoned team match
  Tap("QuickPlay", menu.MainMenuPanle);
  const engine::Ref<engine::SceneObject>& panel = menu.otherPanels[0];
  ASSERT_TRUE(Shown(panel));
  EXPECT_FALSE(Shown(menu.MainMenuPanle));
  auto* screen = panel->GetComponent<ModeSelectionNormal>();
  EXPECT_FALSE(screen->playBtn->interactable()) << "play waits for a mode";
  StepSeconds(0.8);
  EXPECT_TRUE(Shown(screen->Hover)) << "the highlight comes after 0.7 s";
  Tap("Mode2", panel);
  EXPECT_EQ(game().currentMode, 2);
  EXPECT_FALSE(game().TDMMode);
  // Kept so that the environment tap can be shown to leave the chosen mode alone.
  const int mode = game().currentMode;
  Tap("EnvDUSK", panel);
  EXPECT_EQ(game().currentEnv, 2);
  EXPECT_EQ(game().currentMode, mode) << "the environment changes nothing else";
  Tap("Back", panel);
  EXPECT_FALSE(Shown(panel));
  EXPECT_TRUE(Shown(menu.MainMenuPanle));
}

TEST_F(MenuFlow, ProgressCountsWonLevelsOutOf24) {
  GameMainMenu& menu = ToMenu();
  // The number is the highest unlocked level, so the levels won are one fewer: 1 gives 0 of 24, 13
  // gives 12 of 24 or 50 %, and 25 gives 24 of 24.
  game().SetLevelNumberUnlockForSelectedChapter(1, 1);
  game().SetLevelNumberUnlockForSelectedChapter(2, 13);
  game().SetLevelNumberUnlockForSelectedChapter(3, 25); // every level won
  Tap("Progress", menu.MainMenuPanle);
  const engine::Ref<engine::SceneObject>& panel = menu.otherPanels[1];
  auto* screen = panel->GetComponent<ModeSelectionFancy>();
  EXPECT_FALSE(screen->continueBtn->interactable());
  StepSeconds(2);
  // Entry 0 is a filler, because the screen's arrays are read here by chapter number, starting at
  // 1.
  const char* expected[] = {"", "0 %", "50 %", "100 %"};
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(screen->CompletionText[c]->text, expected[c]);
    EXPECT_NEAR(screen->CompletionFillBar[c]->fillAmount, screen->modesPercentage[c], 1e-4);
  }
  Tap("Chapter2", panel);
  EXPECT_EQ(game().currentMode, 2);
  Tap("Continue", panel);
  EXPECT_FALSE(Shown(panel));
  ASSERT_TRUE(Shown(menu.LevelSelectionPanel));
  auto* levels = menu.LevelSelectionPanel->GetComponent<LevelSelection>();
  // Chapter 2 was unlocked up to level 13, so button 13 is the last one open and button 14 must
  // still be locked.
  EXPECT_TRUE(levels->LevelButtons[13]->GetComponent<engine::Button>()->enabled());
  EXPECT_FALSE(levels->LevelButtons[14]->GetComponent<engine::Button>()->enabled());
}

TEST_F(MenuFlow, MenuVideoButtonPaysCoinsOnceWatched) {
  GameMainMenu& menu = ToMenu();
  engine::Button* button = Find("WatchVideo", menu.MainMenuPanle);
  ASSERT_NE(button, nullptr);
  auto* helper = button->object().GetComponent<WatchVideoHelper>();
  ASSERT_NE(helper, nullptr);
  EXPECT_TRUE(helper->giveCoin);
  // The reward is checked as a difference, so the test does not depend on the coins the player
  // starts with.
  const int before = game().GetCoins();
  // Calls the success handler directly, so no video has to play for the reward to be paid.
  helper->WatchVideoSuccess();
  Step();
  EXPECT_EQ(game().GetCoins(), before + helper->coins);
  for (const auto& text : menu.MainMenuCoinTxt) EXPECT_EQ(text->text, std::to_string(before + helper->coins));
}

class SwipeList : public testing_support::HeadlessEngine {};

TEST_F(SwipeList, EnlargesTheCardUnderTheScrollPosition) {
  struct Case {
    int cards;
    float value;
    int enlarged; // -1: none changes
  };
  // Three cards sit at 0, 0.5 and 1 on the scrollbar. 0.8 is 0.2 from the last card and 0.3 from
  // the middle one, so card 2 grows; 0.25 is exactly halfway between two cards, so none does. A
  // single card is enlarged wherever the bar stands.
  for (const Case c : {Case{3, 0.f, 0}, Case{3, 0.5f, 1}, Case{3, 0.8f, 2}, Case{3, 0.25f, -1}, Case{1, 0.6f, 0}}) {
    SCOPED_TRACE(testing::Message() << c.cards << " cards at " << c.value);
    engine::SceneObject* bar = Make("Scrollbar");
    auto* scrollbar = bar->AddComponent<engine::Scrollbar>();
    scrollbar->SetValue(c.value);
    engine::SceneObject* list = Make("List");
    for (int i = 0; i < c.cards; ++i) list->CreateChild("Card");
    auto* swipe = list->AddComponent<Swipe_LevelType>();
    swipe->scrollbar = scrollbar;
    Step();
    for (int i = 0; i < c.cards; ++i)
      EXPECT_FLOAT_EQ(list->transform.GetChild(i)->localScale().x, i == c.enlarged ? 1.4f : 1.f) << "card " << i;
    // Each case builds its own bar and list, so both go before the next case makes its own.
    engine.Destroy(bar);
    engine.Destroy(list);
    Step();
  }
}

} // namespace
