// From launch to a level and back, pressing the real buttons through the UI hit test: the consent
// on the first start, the menu, an episode, a level, a gun, the loading screen, "GamePlay", a won
// level, Home, and the menu with the next level open.
#include "MenuFixture.h"

#include "levelflow/GamePlayHandler.h"
#include "menus/AsynLoadingScreen.h"
#include "menus/DailyReward.h"

#include "menus/LevelSelection.h"
#include "menus/MissionSelection.h"
#include "platform/ads/AdNetworkSystem.h"
#include "platform/data/Assets.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/PrefKeys.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using testing_support::MenuFlow;

// The consent dialog while it is shown.
engine::SceneObject* Dialog(engine::Engine& e) { return e.Find("ConsentDialog"); }

// Answers the dialog, then restarts on the same device to see what was stored. Both answers lead
// to the menu in the first run; they differ in the second, where No brings the dialog back.
// NewDevice gives the next answer a clean start.
TEST_F(MenuFlow, ConsentAsksUntilAcceptedAndYesRecordsTheAdConsent) {
  struct Case {
    const char* press;
    bool asksAgain;
  };
  for (const Case c : {Case{"No", true}, Case{"Yes", false}}) {
    SCOPED_TRACE(c.press);
    Launch();
    ASSERT_EQ(engine().activeScene().name(), "Startup");
    engine::SceneObject* dialog = Dialog(engine());
    ASSERT_TRUE(dialog) << "the dialog asks";
    Tap(Find(c.press));
    EXPECT_FALSE(dialog->activeInHierarchy());
    // 1.9 s and then 0.2 s more bracket the 2 second wait, so both a scene change that comes early
    // and one that comes late fail.
    StepSeconds(1.9);
    EXPECT_EQ(engine().activeScene().name(), "Startup") << "2 seconds on the logo";
    StepSeconds(0.2);
    EXPECT_EQ(engine().activeScene().name(), "MainMenu");
    ASSERT_TRUE(AdsManager::instance);
    EXPECT_EQ(AdsManager::instance->IsAdsAccepted(), !c.asksAgain) << "only Yes records the ad consent";

    Restart(); // the choice must be on disk
    Launch();
    EXPECT_EQ(Dialog(engine()) != nullptr, c.asksAgain);
    ASSERT_TRUE(AdsManager::instance);
    EXPECT_EQ(AdsManager::instance->IsAdsAccepted(), !c.asksAgain) << "the ad manager honours the stored choice";
    // Nobody answers this time. After No the start waits at the dialog however long it runs, while
    // after Yes it goes on to the menu by itself.
    StepSeconds(2.2);
    EXPECT_EQ(engine().activeScene().name(), c.asksAgain ? "Startup" : "MainMenu");
    NewDevice();
  }
}

// Reads the loading bar at the end of every frame, after the sequences and the render and just
// before a ready scene takes over.
struct BarWatch : engine::System {
  // While this is empty EndOfFrame records nothing, so the system can be added before it has a
  // screen to watch.
  engine::Ref<AsynLoadingScreen> loader;
  std::vector<float> fills;      // each frame's fill
  std::vector<bool> activations; // whether the new scene was let take over that frame
  void EndOfFrame(engine::Engine&) override {
    if (!loader || !loader->LoadingFillImage) return;
    fills.push_back(loader->LoadingFillImage->fillAmount);
    // Records false while no load exists instead of skipping the frame, so both lists stay the
    // same length and index f means the same frame in each.
    activations.push_back(loader->ao && loader->ao->allowSceneActivation);
  }
};

// A level counts as open only if its button is both enabled and interactable. `n` is the level
// number used directly as the index: the list has 25 entries for 24 levels, and entry 1 selects
// level 1.
bool Open(LevelSelection& levels, int n) {
  auto* button = levels.LevelButtons[n]->GetComponent<engine::Button>();
  return button->enabled() && button->interactable();
}

// One unbroken run from launch through a won level and back, so each stage relies on the state
// left by the one before. The progress text, the open levels and the coins are compared before and
// after the win.
TEST_F(MenuFlow, LaunchToALevelAndHomeOpensTheNextLevel) {
  GameMainMenu& menu = ToMenu();
  StepSeconds(0.1);
  EXPECT_TRUE(Shown(menu.MainMenuPanle));
  EXPECT_EQ(game().GetCoins(), 2000) << "the starting coins";
  for (const auto& text : menu.MainMenuCoinTxt) EXPECT_EQ(text->text, "2000");

  Tap("Play", menu.MainMenuPanle);
  ASSERT_TRUE(Shown(menu.MissionSelectionPanel));
  auto* episodes = menu.MissionSelectionPanel->GetComponent<MissionSelection>();
  ASSERT_EQ(episodes->GamisodeStatusText.size(), 3u);
  EXPECT_EQ(episodes->GamisodeStatusText[0]->text, "1 / 24");
  Tap(episodes->GamisodeButtons[0].Get());
  ASSERT_TRUE(Shown(menu.LevelSelectionPanel));
  EXPECT_EQ(game().currentMode, 1);
  auto* levels = menu.LevelSelectionPanel->GetComponent<LevelSelection>();
  ASSERT_EQ(levels->LevelButtons.size(), 25u);
  EXPECT_TRUE(Open(*levels, 1));
  EXPECT_FALSE(Open(*levels, 2));
  EXPECT_FALSE(levels->continueBtn->interactable()) << "continue waits for a level";

  Tap(levels->LevelButtons[1]->GetComponent<engine::Button>());
  EXPECT_EQ(game().currentLevelNumber, 1);
  Tap("Continue", menu.LevelSelectionPanel);
  ASSERT_TRUE(Shown(menu.weaponSelectionPanel));
  CloseAd();
  Tap("Select", menu.weaponSelectionPanel);
  EXPECT_EQ(game().selectedWeapon, 1) << "the pistol";

  auto& watch = engine().AddSystem<BarWatch>();
  // Set before Play is tapped, because Tap already runs a frame and the first frames of the load
  // would be missed.
  watch.loader = menu.LoadAsynScreen->GetComponent<AsynLoadingScreen>();
  Tap("Play", menu.weaponSelectionPanel);
  ASSERT_TRUE(Shown(menu.LoadAsynScreen));
  StepUntilScene("GamePlay");
  // StepUntilScene also returns when it gives up, so this check is what tells an arrival from a
  // timeout.
  ASSERT_EQ(engine().activeScene().name(), "GamePlay");
  ASSERT_FALSE(watch.fills.empty());
  EXPECT_TRUE(std::is_sorted(watch.fills.begin(), watch.fills.end())) << "the bar never goes back";
  for (size_t f = 0; f < watch.fills.size(); ++f)
    EXPECT_EQ(watch.fills[f] >= 1.f, watch.activations[f]) << "frame " << f << ": full exactly when it takes over";
  // The loop above would also pass on a record in which the bar never filled; the last recorded
  // frame has to be the one that takes over.
  EXPECT_TRUE(watch.activations.back());

  // A won level, through the mission flow's own operations.
  Step();
  GamePlayHandler* flow = game().gamePlayHandler();
  ASSERT_NE(flow, nullptr);
  // With a total of one enemy, the single UpdateKillStatus below is the last kill and wins the
  // level.
  game().totalEnemies = 1;
  flow->StartGame();
  flow->UpdateKillStatus();
  // Waits half as long again as the delay plus a little: a delay of 2 s would give 3.2 s.
  StepSeconds(flow->GameCompleteDelay * 1.5 + 0.2);
  // This panel may be absent or stay closed, but when it is up it has to be dismissed before the
  // flow reaches Home.
  if (flow->LevelCompleteGunUnlockPanel && flow->LevelCompleteGunUnlockPanel->activeInHierarchy())
    Tap("Continue", flow->LevelCompleteGunUnlockPanel);
  // Waits for at most 900 frames, about 15 s of game time, and the assertion after it reports a
  // button that never came.
  for (int frame = 0; frame < 900 && !Shown(flow->btnHome); ++frame) Step(); // after the counters
  ASSERT_TRUE(Shown(flow->btnHome));
  Tap("Home", flow->LevelComplete);
  StepSeconds(3);
  ASSERT_EQ(engine().activeScene().name(), "MainMenu");

  // The first menu went with its scene, so the menu and its panels are looked up again; `menu`
  // must not be used from here on.
  GameMainMenu* again = engine().FindObjectOfType<GameMainMenu>();
  ASSERT_NE(again, nullptr);
  Step();
  Tap("Play", again->MainMenuPanle);
  auto* episodesAgain = again->MissionSelectionPanel->GetComponent<MissionSelection>();
  EXPECT_EQ(episodesAgain->GamisodeStatusText[0]->text, "2 / 24");
  Tap(episodesAgain->GamisodeButtons[0].Get());
  auto* levelsAgain = again->LevelSelectionPanel->GetComponent<LevelSelection>();
  EXPECT_TRUE(Open(*levelsAgain, 2)) << "the won level opened the next";
  EXPECT_FALSE(Open(*levelsAgain, 3));
  EXPECT_GT(game().GetCoins(), 2000) << "the level paid";
}

TEST_F(MenuFlow, BackKeyOpensTheExitPanelOnEveryPanelAndStayReturnsToTheMenu) {
  GameMainMenu& menu = ToMenu();
  // The panels are switched on directly, which lets one loop cover them all without walking the
  // path to each. No has to end on the main menu every time, and that is also the state the next
  // pass starts from.
  for (const engine::Ref<engine::SceneObject>* panel :
       {&menu.MainMenuPanle, &menu.MissionSelectionPanel, &menu.LevelSelectionPanel, &menu.weaponSelectionPanel,
        &menu.SettingPanel, &menu._dailRewardPanel}) {
    SCOPED_TRACE((*panel)->name());
    (*panel)->SetActive(true);
    run->ui.PressBack();
    Step(2);
    EXPECT_TRUE(Shown(menu.ExitPanel));
    Tap("No", menu.ExitPanel);
    EXPECT_FALSE(Shown(menu.ExitPanel));
    EXPECT_TRUE(Shown(menu.MainMenuPanle));
    EXPECT_FALSE(Shown(menu._dailRewardPanel)) << "the exit panel's No always ends on the main menu";
  }
  run->ui.PressBack();
  Step(2);
  Tap("Yes", menu.ExitPanel);
  // Yes only raises a request that the engine reports, so the test keeps running and can read it.
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuFlow, ReturningToTheMenuKeepsOneDailyRewardPanel) {
  GameMainMenu& menu = ToMenu();
  menu.object().SetActive(false);
  menu.object().SetActive(true);
  Step();
  std::vector<DailyReward*> panels;
  // Hidden objects are included, so a second panel that was created but not shown is counted too.
  engine().FindObjectsOfType(panels, true);
  EXPECT_EQ(panels.size(), 1u);
}

TEST_F(MenuFlow, EpisodesShowLocksAndProgressOutOf24) {
  ToMenu();
  GameMainMenu& menu = *engine().FindObjectOfType<GameMainMenu>();
  auto* episodes = menu.MissionSelectionPanel->GetComponent<MissionSelection>();
  episodes->assignGamisode = false;
  struct Case {
    int open;
    std::vector<int> reached;
    std::vector<std::string> status;
  };
  // `open` is how many episodes are unlocked, counted from the first, and `reached` is the level
  // reached in each. In the second case episode 2 has reached level 9 but still reads "Locked":
  // the lock wins over progress.
  for (const Case& c :
       {Case{0, {1, 1, 1}, {"Locked", "Locked", "Locked"}}, Case{1, {1, 9, 1}, {"1 / 24", "Locked", "Locked"}},
        Case{3, {4, 1, 24}, {"4 / 24", "1 / 24", "24 / 24"}}}) {
    SCOPED_TRACE(c.open);
    game().SetChapterUnlock(c.open);
    // Chapters are numbered from 1, the test's lists from 0.
    for (int k = 0; k < 3; ++k) game().SetLevelNumberUnlockForSelectedChapter(k + 1, c.reached[k]);
    menu.showMissionSelectionPanel();
    Step();
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(episodes->GamisodeStatusText[k]->text, c.status[k]);
      EXPECT_EQ(episodes->GamisodeButtons[k]->interactable(), c.status[k] != "Locked");
      EXPECT_EQ(episodes->GamisodeLockImages[k]->object().activeSelf(), c.status[k] == "Locked");
    }
    // Leaves the screen so that the next case opens it afresh with its new values.
    menu.showMainMenuPanle();
  }
}

} // namespace

namespace {

using testing_support::MenuFlow;

bool AdShown() { return engine::ads::Networks().shownAd() != nullptr; }

// Covers both ways of paying twice: a restart on the same device, which needs the payment
// remembered on disk, and switching the menu off and on within one run.
TEST_F(MenuFlow, StartingCoinsArePaidOnce) {
  ToMenu();
  EXPECT_EQ(game().GetCoins(), 2000);
  Restart();
  ToMenu();
  GameMainMenu& menu = *engine().FindObjectOfType<GameMainMenu>();
  menu.object().SetActive(false);
  menu.object().SetActive(true);
  Step();
  EXPECT_EQ(game().GetCoins(), 2000) << "later visits and re-activations pay nothing";
}

TEST_F(MenuFlow, TeamDeathmatchStartsWithoutAnAdAndAStoryLevelAfterItRunsNormally) {
  GameMainMenu& menu = ToMenu();
  StepSeconds(0.1);
  ASSERT_FALSE(AdShown());
  Tap("TeamDeathmatch", menu.MainMenuPanle);
  EXPECT_EQ(game().currentMode, 4);
  EXPECT_TRUE(game().TDMMode);
  EXPECT_TRUE(Shown(menu.LoadAsynTDMScreen));
  EXPECT_FALSE(AdShown()) << "the deathmatch start asks for no interstitial";
  menu.HideTDMMode(); // changed their mind before the load began
  // The tap has already started the loading sequence. Left running, it could load the deathmatch
  // while the test is walking through the story screens.
  menu.LoadAsynTDMScreen->GetComponent<AsynLoadingScreen>()->StopAllSequences();
  Tap("Play", menu.MainMenuPanle);
  Tap(menu.MissionSelectionPanel->GetComponent<MissionSelection>()->GamisodeButtons[0].Get());
  EXPECT_FALSE(game().TDMMode) << "the level screen clears the deathmatch choice";
  EXPECT_EQ(game().currentMode, 1);
  // Starts the load directly, skipping the level and gun screens, whose own ad would blur the
  // check.
  menu.loadGamePlay();
  Step();
  EXPECT_TRUE(AdShown()) << "a level start from the menu asks for one";
}

} // namespace

namespace {

using testing_support::MenuFlow;

// A bad menu table keeps the start-up screen on, saying which file, entry and field.
TEST_F(MenuFlow, BadMenuDataStaysOnTheStartupScreenAndSaysWhy) {
  // Works on a full copy of the shipped assets, so shop.json is the one file that differs.
  testing_support::TempFolder assets;
  for (const auto& file : std::filesystem::directory_iterator(engine::Assets().folder))
    std::filesystem::copy(file.path(), assets.path() / file.path().filename(),
                          std::filesystem::copy_options::recursive);
  {
    // Opening the file this way truncates the copied one, and the temporary stream closes at the
    // end of the statement, so the text is on disk before Launch. The entry also has a correct
    // price, which leaves the extra "pirce" as its only mistake.
    std::ofstream(assets.path() / "shop.json") << R"({"gunShop": {"successMessage": "ok", "failMessage": "no",
      "popUpDelay": 2, "barSpeed": 0.7, "guns": [{"weapon": 1, "prefId": "0", "name": "P", "desc": "d",
      "price": 0, "pirce": 1, "stats": {"damage": 0, "power": 0, "accuracy": 0, "range": 0}}]}})";
  }
  // The run was built from the shipped folder, so the switch has to come before Launch for the
  // menus to read the copy.
  const engine::AssetLocation before = engine::UseAssets({assets.path(), {}});
  Launch();
  Tap(Find("Yes"));
  StepSeconds(2.2);
  EXPECT_EQ(engine().activeScene().name(), "Startup");
  const engine::Text* problem = engine().Find("Problem")->GetComponent<engine::Text>();
  EXPECT_THAT(problem->text, testing::HasSubstr("shop.json: gunShop.guns[weapon=1]: pirce:"));
  // Puts the shipped folder back before the temporary one goes, because later tests in the same
  // process use this setting.
  engine::UseAssets(before);
}

} // namespace
