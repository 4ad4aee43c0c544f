// The alternate main menu through its buttons: reaching it from the settings and back, health
// bought with cash, the story panel, the exit dialog on the back key, sound and the bonus button.
#include "MenuFixture.h"

#include "levelflow/GamePlayHandler.h"
#include "menus/MainMenus.h"
#include "platform/audio/AudioListener.h"
#include "platform/ui/Text.h"
#include "state/PrefKeys.h"

namespace {

using testing_support::MenuFlow;

// Every test enters the alternate menu through the classic menu's settings, then taps its buttons
// and reads the stored preferences and the visible panels. The alt and canvas pointers belong to
// the loaded scene, so Found must run again after a restart or a return to this menu. CloseStory
// comes before the other buttons are used, since the story opens over a first start. Cash is
// written straight into the preferences to give each purchase a known balance.
class AltMenu : public MenuFlow {
protected:
  MainMenus* alt = nullptr;
  engine::SceneObject* canvas = nullptr;

  // From the classic menu's settings, as a player switches.
  void ToAltMenu() {
    GameMainMenu& menu = ToMenu();
    Tap("Settings", menu.MainMenuPanle);
    Tap("AlternateMenu", menu.SettingPanel);
    Step(2);
    ASSERT_EQ(engine().activeScene().name(), "MainMenuAlt");
    Found();
  }
  void Found() {
    alt = engine().FindObjectOfType<MainMenus>();
    ASSERT_NE(alt, nullptr);
    canvas = &alt->object();
  }
  // The story shows on every start until ticked away; OK closes it for now.
  void CloseStory() {
    if (Shown(alt->StoryPanel)) Tap("Ok", alt->StoryPanel);
  }
  engine::Button* Button(std::string_view name) { return Find(name, canvas); }
  void SetCash(int cash) { engine::Prefs().WriteInt(PrefKeys::kCash, cash); }
  int Stored(std::string_view key) { return engine::Prefs().ReadInt(key); }
  // The listener's pause is static and would carry over into later tests. Clearing it here works
  // even when a test stops early.
  ~AltMenu() override { engine::AudioListener::SetPause(false); }
};

TEST_F(AltMenu, PickedInTheSettingsItOpensOnLaterStartsUntilClassicIsPicked) {
  ToAltMenu();
  EXPECT_TRUE(Shown(alt->StoryPanel)) << "a first start shows the story";
  Restart();
  Launch();
  StepSeconds(2.2); // the consent was accepted: straight on
  EXPECT_EQ(engine().activeScene().name(), "MainMenuAlt");
  Found();
  CloseStory();
  Tap(Button("Settings"));
  Tap("ClassicMenu", alt->SettingsPanel);
  Step(2);
  EXPECT_EQ(engine().activeScene().name(), "MainMenu");
}

TEST_F(AltMenu, HealthCostsCashAndStopsAtFull) {
  ToAltMenu();
  EXPECT_EQ(alt->HealthTxt->text, "40") << "a first start";
  EXPECT_TRUE(Shown(alt->StoryPanel));
  CloseStory();
  struct Case {
    int cash;
    int health, cashAfter;
    bool notEnough;
  };
  // Health carries over from one case to the next while cash is set anew. 1999 is one short and
  // buys nothing; 2000 takes health from 40 to 60; 4100 leaves 2100 and 80; 2100 leaves 100 and
  // full health.
  for (const Case c : {Case{1999, 40, 1999, true}, Case{2000, 60, 0, false}, Case{4100, 80, 2100, false},
                       Case{2100, 100, 100, false}}) {
    SCOPED_TRACE(c.cash);
    SetCash(c.cash);
    Tap(Button("AddHealth"));
    ASSERT_TRUE(Shown(alt->HealthDialogue));
    Tap("Yes", alt->HealthDialogue);
    EXPECT_FALSE(Shown(alt->HealthDialogue));
    EXPECT_EQ(Stored(PrefKeys::kHealth), c.health);
    EXPECT_EQ(Stored(PrefKeys::kCash), c.cashAfter);
    EXPECT_EQ(alt->HealthTxt->text, std::to_string(c.health));
    EXPECT_EQ(Shown(alt->PopupObj), c.notEnough);
    if (c.notEnough) {
      EXPECT_EQ(alt->Popup->text, "Not Enough Cash");
    }
    // Also lets a message from this case disappear before the next case checks for one.
    StepSeconds(2.1);
    EXPECT_FALSE(Shown(alt->PopupObj)) << "the message goes after 2 seconds";
  }
  Tap(Button("AddHealth"));
  EXPECT_FALSE(Shown(alt->HealthDialogue)) << "full health sells no more";
}

TEST_F(AltMenu, TickedStoryStaysHiddenOnLaterStarts) {
  ToAltMenu();
  ASSERT_TRUE(Shown(alt->StoryPanel));
  // The box is ticked before OK, because OK closes the panel that holds it.
  Tap("DontShow", alt->StoryPanel);
  Tap("Ok", alt->StoryPanel);
  EXPECT_FALSE(Shown(alt->StoryPanel));
  Restart();
  Launch();
  StepSeconds(2.3);
  Found();
  EXPECT_FALSE(Shown(alt->StoryPanel));
}

TEST_F(AltMenu, BackKeyTogglesTheExitDialogButNotTwiceWithinTwoSeconds) {
  ToAltMenu();
  CloseStory();
  auto back = [&] {
    run->ui.PressBack();
    Step();
  };
  back();
  EXPECT_TRUE(Shown(alt->ExitDialogue));
  back();
  EXPECT_FALSE(Shown(alt->ExitDialogue));
  // The wait counts from the last opening and holds back only another opening: the second press
  // could close the dialog at once, but this third one does nothing.
  back();
  EXPECT_FALSE(Shown(alt->ExitDialogue)) << "within 2 s of opening it";
  StepSeconds(2);
  back();
  EXPECT_TRUE(Shown(alt->ExitDialogue));
  Tap("No", alt->ExitDialogue);
  EXPECT_FALSE(Shown(alt->ExitDialogue));
  // The dialog was opened just before No closed it, so the wait has to pass again.
  StepSeconds(2);
  back();
  Tap("Yes", alt->ExitDialogue);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(AltMenu, SoundSwitchShowsWhetherSoundPlays) {
  // Set before the menu loads, so the switch has to read the listener's real state instead of
  // assuming that sound is on.
  engine::AudioListener::SetPause(true); // left paused by an earlier visit
  ToAltMenu();
  CloseStory();
  EXPECT_FALSE(alt->onoff[0]->activeSelf());
  EXPECT_TRUE(alt->onoff[1]->activeSelf()) << "the switch says off while the listener is paused";
  Tap(Button("Sound"));
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_TRUE(alt->onoff[0]->activeSelf());
  Tap(Button("Sound"));
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_TRUE(alt->onoff[1]->activeSelf());
}

TEST_F(AltMenu, BonusPaysOnlyFromTheTwentyFirstPress) {
  ToAltMenu();
  CloseStory();
  // A small known balance shows that twenty presses change nothing, and that the next one sets
  // cash to 1000000 instead of adding to the 5.
  SetCash(5);
  for (int press = 1; press <= 20; ++press) Tap(Button("Bonus"));
  EXPECT_EQ(Stored(PrefKeys::kCash), 5);
  Tap(Button("Bonus"));
  EXPECT_EQ(Stored(PrefKeys::kCash), 1000000);
  EXPECT_EQ(Stored(PrefKeys::kUnlockedLevel), 9);
}

TEST_F(AltMenu, SoloOrSquadShowsPlayWhichLoadsTheLevel) {
  ToAltMenu();
  CloseStory();
  EXPECT_FALSE(Shown(alt->PlayButton));
  // Squad goes first so that the 0 stored by Solo is a real change and not just the value of an
  // unset preference.
  Tap(Button("Squad"));
  EXPECT_EQ(Stored(PrefKeys::kMode), 1);
  Tap(Button("Solo"));
  EXPECT_EQ(Stored(PrefKeys::kMode), 0);
  ASSERT_TRUE(Shown(alt->PlayButton));
  Tap(Button("Play"));
  StepUntilScene("GamePlay");
  ASSERT_EQ(engine().activeScene().name(), "GamePlay");
  Step();
  ASSERT_NE(game().gamePlayHandler(), nullptr);
  game().gamePlayHandler()->Home(); // home is the menu the player picked
  // The frame limit makes a menu that never loads fail the check below instead of hanging the
  // test.
  for (int frame = 0; frame < 300 && engine().activeScene().name() == "GamePlay"; ++frame) Step();
  EXPECT_EQ(engine().activeScene().name(), "MainMenuAlt");
}

} // namespace
