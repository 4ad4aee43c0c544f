// The main menu's optional screens: quick play (a mode and an environment, then straight into a
// level), progress (how much of each episode is won), and the rewarded-video coins button.
#include "content/MainMenuPanels.h"
#include "content/MenuWidgets.h"
#include "menus/GameMainMenu.h"
#include "menus/ModeSelectionFancy.h"
#include "menus/ModeSelectionNormal.h"
#include "platform/core/Engine.h"
#include "services/ServicesSetup.h"
#include "services/WatchVideoHelper.h"
#include "state/GameManager.h"

namespace content {

namespace {
using namespace menu;
using Menu = GameMainMenu;

// Adds the way back to a button that was made without an action, so both optional screens return
// to the main panel in the same manner.
void BackToMenu(engine::Button& back, Menu& menu) { ui::Bind(back.onClick, menu, &Menu::showMainMenuPanle); }
} // namespace

// The choice and the start take separate paths: the mode and environment buttons report to
// ModeSelectionNormal, while PLAY goes to the menu's loadGamePlay.
void BuildQuickPlayPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::MenuTable& table) {
  engine::SceneObject* panel = Screen(canvas, "QuickPlayPanel");
  Title(*panel, "QUICK PLAY");
  menu.MainMenuCoinTxt.emplace_back(CoinCounter(*panel, kTopRight, {-120, -40}));
  auto* screen = panel->AddComponent<ModeSelectionNormal>();
  engine::SceneObject* modes = Frame(*panel, "Modes", kCentre, {-150, 10}, {280, 280});
  // Entry 0 is the team match, which starts at once; entries 1 on are the episodes.
  screen->ModesBtns.emplace_back(
      MenuButton(*modes, "Mode0", "TEAM MATCH", kTop, {0, -40}, {240, 48}, menu, &Menu::ShowTDMMode, Look::Secondary));
  // The mode number sets the row, with mode 1 at -98 and mode 2 at -156. Buttons are appended in
  // table order, so a button's index equals its mode only while the table lists the modes as 1, 2,
  // 3 and so on.
  for (const menus::EpisodeRecord& episode : table.episodes) {
    // Titles are cut to 18 characters to suit the 240-wide button; a shorter title is kept whole.
    engine::Button* button = MenuButton(*modes, "Mode" + std::to_string(episode.mode), episode.title.substr(0, 18),
                                        kTop, {0, -40 - 58.f * episode.mode}, {240, 48});
    BindWith(*button, *screen, &ModeSelectionNormal::SelectMode, episode.mode);
    screen->ModesBtns.emplace_back(button);
  }
  screen->Hover =
      &Icon(*panel, "Hover", OutlineSprite(), kCentre, {0, 0}, {256, 62}, kGold)->object(); // a ring around the choice
  engine::SceneObject* places = Frame(*panel, "Environments", kCentre, {170, 10}, {240, 200});
  ui::Label(*places, "Caption", "TIME OF DAY", kTop, {0, -30}, {220, 36}, 22)->color = kGold;
  const char* names[] = {"DAY", "DUSK"};
  // Environments count from 1, so DAY is 1 and DUSK is 2, and the name is taken from env - 1. The
  // buttons land at -86 and -142, below the caption.
  for (int env = 1; env <= 2; ++env) {
    engine::Button* button = MenuButton(*places, std::string("Env") + names[env - 1], names[env - 1], kTop,
                                        {0, -30 - 56.f * env}, {200, 46}, Look::Secondary);
    BindWith(*button, *screen, &ModeSelectionNormal::SelectEnvironemnt, env);
  }
  screen->playBtn = MenuButton(*panel, "Play", "PLAY", kBottomRight, {-120, 44}, {200, 56}, menu, &Menu::loadGamePlay);
  // Quick play runs the chosen mode's levels as checkpoint levels.
  screen->playBtn->onClick.Add(*screen, [] { GameManager::Instance().quickPlay = true; });
  // Disabled until a choice has been made, so PLAY cannot start a level from an empty selection.
  // The screen component holds the button in playBtn for this purpose.
  screen->playBtn->SetInteractable(false);
  BackToMenu(*MenuButton(*panel, "Back", "BACK", kBottomLeft, {110, 44}, {170, 52}, Look::Secondary), menu);
  menu.otherPanels.emplace_back(panel);
}

// Rows are built for every episode in their locked look, with the button disabled, the bar hidden
// and the lock visible. ModeSelectionFancy receives all the parts and is the one to open a row.
void BuildProgressPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::MenuTable& table) {
  engine::SceneObject* panel = Screen(canvas, "ProgressPanel");
  Title(*panel, "PROGRESS");
  auto* screen = panel->AddComponent<ModeSelectionFancy>();
  screen->levelsPerChapter = table.levelsPerEpisode;
  // The same open episodes as the episode screen.
  screen->unlockMode = table.missionSelection.assignEpisodes > 0;
  screen->ModeNumber = table.missionSelection.assignEpisodes;
  // The height follows the table: 80 per row and 30 spare, so three episodes give 270.
  engine::SceneObject* list = Frame(*panel, "Chapters", kCentre, {0, 0}, {620, 80.f * table.episodes.size() + 30});
  // The empty first entry makes index and chapter number agree in these two lists. Modes,
  // LockedImgs and Lockedtext get no such entry, so chapter 1 is at index 0 there; keep the two
  // ways of counting apart.
  screen->CompletionFillBar.emplace_back(); // chapters count from 1
  screen->CompletionText.emplace_back();
  // Created before the rows and therefore drawn behind them. At 600 by 74 against 590 by 66 it
  // shows as a thin gold edge around one row, and it starts at the place of the first.
  screen->hoverBtn = &Icon(*list, "Hover", RoundedSprite(), kTop, {0, -55}, {600, 74}, kGold)->object();
  for (const menus::EpisodeRecord& episode : table.episodes) {
    // Chapter 1 lies at -55, chapter 2 at -135 and chapter 3 at -215.
    const float y = -55 - 80.f * (episode.mode - 1);
    engine::Button* row =
        MenuButton(*list, "Chapter" + std::to_string(episode.mode), "", kTop, {0, y}, {590, 66}, Look::Secondary);
    row->SetInteractable(false); // until the chapter is open
    BindWith(*row, *screen, &ModeSelectionFancy::SelectMode, episode.mode);
    screen->Modes.emplace_back(row);
    ui::Label(row->object(), "Title", episode.title, {0, 0.5f}, {150, 0}, {280, 40}, 20);
    // The bar and the lock below share the same spot at -170, so only one of them should be
    // visible at a time. The fill is a child of the bar and is hidden with it.
    engine::SceneObject* bar = ui::Box(row->object(), "Bar", {1, 0.5f}, {-170, 0}, {200, 14}, {0.2f, 0.2f, 0.2f, 1});
    bar->SetActive(false); // shown for open chapters
    engine::Image* fill = ui::FillBar(*bar, "Fill", kCentre, {0, 0}, {200, 14}, kGold);
    fill->fillAmount = 0;
    screen->CompletionFillBar.emplace_back(fill);
    screen->CompletionText.emplace_back(ui::Label(row->object(), "Percent", "", {1, 0.5f}, {-35, 0}, {70, 30}, 20));
    engine::Image* lock = Icon(row->object(), "Lock", LockSprite(), {1, 0.5f}, {-170, 0}, {30, 30}, kLockGrey);
    screen->LockedImgs.emplace_back(&lock->object());
    screen->Lockedtext.emplace_back(
        &ui::Label(row->object(), "Locked", "LOCKED", {1, 0.5f}, {-80, 0}, {100, 30}, 18)->object());
  }
  // HideOtherPanels is bound first and the level screen second, so this screen is closed before
  // the next one opens.
  engine::Button* go =
      MenuButton(*panel, "Continue", "CONTINUE", kBottomRight, {-120, 44}, {200, 52}, menu, &Menu::HideOtherPanels);
  ui::Bind(go->onClick, menu, &Menu::showLevelSelectionPanel);
  screen->continueBtn = go;
  BackToMenu(*MenuButton(*panel, "Back", "BACK", kBottomLeft, {110, 44}, {170, 52}, Look::Secondary), menu);
  menu.otherPanels.emplace_back(panel);
}

void BuildWatchVideoButton(engine::SceneObject& mainPanel) {
  // Taken as a copy, so setting giveCoin affects this button and leaves the installed
  // configuration as it was.
  WatchVideoSettings settings = InstalledAdsConfig().videoButtons;
  settings.giveCoin = true; // the menu's video pays coins
  engine::Button* button = MenuButton(mainPanel, "WatchVideo", "Watch Video", kTopRight, {-120, -95}, {200, 44});
  // No click action is bound here; the helper sits on the button's own object and works from the
  // settings handed to it.
  button->object().AddComponent<WatchVideoHelper>(settings);
}

} // namespace content
