// The episode and level screens of the main menu.
#include "content/GamePlaySceneLevel.h"
#include "content/MainMenuPanels.h"
#include "content/MenuWidgets.h"
#include "menus/GameMainMenu.h"
#include "menus/LevelSelection.h"
#include "menus/MissionSelection.h"

namespace content {

namespace {
using namespace menu;
using Menu = GameMainMenu;

constexpr glm::vec2 kCard{220, 250};
// With a pitch of 86 and tiles of 72, neighbouring levels are 14 apart. LevelTile and the grid
// frame both work from these constants.
constexpr int kLevelColumns = 8;
constexpr float kLevelPitch = 86;
constexpr glm::vec4 kOpenTile{0.3f, 0.48f, 0.22f, 1}, kLockedTile{0.3f, 0.3f, 0.32f, 1};

// Each card appends one entry to every list of the screen, so the same index means the same card
// in all of them. A part left out for one card would shift the entries of those after it.
void BuildEpisodeCard(engine::SceneObject& panel, MissionSelection& screen, Menu& menu,
                      const menus::EpisodeRecord& episode, float x) {
  engine::SceneObject* card =
      ui::Box(panel, "Episode" + std::to_string(episode.mode), kCentre, {x, -10}, kCard, {0.22f, 0.34f, 0.2f, 1});
  card->GetComponent<engine::Image>()->sprite = RoundedSprite();
  auto* button = card->AddComponent<engine::Button>();
  button->disabledColor = {0.5f, 0.5f, 0.5f, 0.8f};
  // Bound before the menu action below, so the episode is already chosen when the level screen
  // opens.
  BindWith(*button, screen, &MissionSelection::SelectGamisode, episode.mode);
  ui::Bind(button->onClick, menu, &Menu::showLevelSelectionPanel);
  screen.GamisodeButtons.emplace_back(button);
  screen.GamisodeIconImages.emplace_back(Icon(*card, "Icon", StarSprite(), kTop, {0, -70}, {80, 80}, kGold));
  engine::Text* title = ui::Label(*card, "Title", episode.title, kCentre, {0, -20}, {200, 70}, 22);
  screen.GamisodeTittleText.emplace_back(title);
  // The title and the status are kept as plain strings besides the text widgets, so the full
  // wording is there whatever a widget shows at the moment.
  screen.GamisodeTilleMessage.push_back(episode.title);
  screen.GamisodeStatusText.emplace_back(ui::Label(*card, "Status", episode.status, kBottom, {0, 34}, {200, 40}, 26));
  screen.GamisodeStatusMessage.push_back(episode.status);
  // Added last, so that it covers the icon and the title when it is shown.
  engine::Image* lock = Icon(*card, "Lock", LockSprite(), kCentre, {0, 0}, {110, 110}, kLockGrey);
  lock->object().SetActive(false);
  screen.GamisodeLockImages.emplace_back(lock);
}

// The three children are told apart by their position, so a new child belongs after the lock;
// placed earlier, it would shift the numbers noted below.
engine::SceneObject* LevelTile(engine::SceneObject& grid, LevelSelection& screen, int level) {
  // Level 1 is row 0, column 0 and lies at (-301, 86); level 10 is row 1, column 1 and lies at
  // (-215, 0). The formula centres three rows, which is room for 24 levels.
  const int row = (level - 1) / kLevelColumns, column = (level - 1) % kLevelColumns;
  const glm::vec2 at{(column - (kLevelColumns - 1) / 2.f) * kLevelPitch, (1 - row) * kLevelPitch};
  engine::SceneObject* tile = ui::Box(grid, "Level" + std::to_string(level), kCentre, at, {72, 72}, kOpenTile);
  auto* button = tile->AddComponent<engine::Button>();
  BindWith(*button, screen, &LevelSelection::SelectLevel, level);
  ui::Label(*tile, "Number", std::to_string(level), kCentre, {0, 4}, {70, 50}, 30);      // child 0
  engine::SceneObject* decoration = ui::Box(*tile, "Stars", kBottom, {0, 12}, {60, 16}); // child 1: open only
  for (int s = -1; s <= 1; ++s) Icon(*decoration, "Star", StarSprite(), kCentre, {s * 18.f, 0}, {16, 16}, kGold);
  Icon(*tile, "Lock", LockSprite(), kBottom, {0, 14}, {20, 20}, kLockGrey); // child 2: locked only
  return tile;
}
} // namespace

void BuildMissionSelectionPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::MenuTable& table) {
  engine::SceneObject* panel = Screen(canvas, "MissionSelectionPanel");
  Title(*panel, "SELECT EPISODE");
  menu.MainMenuCoinTxt.emplace_back(CoinCounter(*panel, kTopRight, {-120, -40}));
  auto* screen = panel->AddComponent<MissionSelection>();
  const menus::MissionSelectionValues& values = table.missionSelection;
  screen->UseFading = values.useFading;
  screen->fadeTime = values.fadeTime;
  screen->ImageSelectDealay = values.imageSelectDelay;
  screen->UseTypingEffect = values.useTypingEffect;
  screen->typingDelay = values.typingDelay;
  // One value drives both fields: zero leaves the assignment off, and a positive number turns it
  // on and is passed along as the episode number.
  screen->assignGamisode = values.assignEpisodes > 0;
  screen->gamiSodeNumber = values.assignEpisodes;
  screen->levelsPerEpisode = table.levelsPerEpisode;
  // Centres the row of cards: three episodes start at -244 and continue at 0 and 244, two start at
  // -122. The size is cast before the subtraction because it is unsigned and would wrap for an
  // empty table.
  const float first = -(static_cast<float>(table.episodes.size()) - 1) / 2 * (kCard.x + 24);
  for (size_t k = 0; k < table.episodes.size(); ++k)
    BuildEpisodeCard(*panel, *screen, menu, table.episodes[k], first + static_cast<float>(k) * (kCard.x + 24));
  MenuButton(*panel, "Back", "BACK", kBottomLeft, {110, 44}, {170, 52}, menu, &Menu::showMainMenuPanle,
             Look::Secondary);
  menu.MissionSelectionPanel = panel;
}

void BuildLevelSelectionPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::MenuTable& table) {
  engine::SceneObject* panel = Screen(canvas, "LevelSelectionPanel");
  Title(*panel, "SELECT LEVEL");
  menu.MainMenuCoinTxt.emplace_back(CoinCounter(*panel, kTopRight, {-120, -40}));
  auto* screen = panel->AddComponent<LevelSelection>();
  screen->UnlockedImage = RoundedSprite();
  screen->lockedImage = RoundedSprite();
  screen->unlockedColor = kOpenTile;
  screen->lockedColor = kLockedTile;
  // A level whose records or place do not load is never offered (a mode without records has none to check).
  screen->playableLevels = [count = table.levelsPerEpisode](int mode) {
    // Called later, whenever the screen asks, so the level count is captured by value; the table
    // itself belongs to the scene builder and is gone by then. A mode without records gets every
    // number from 1 to count.
    if (HasLevelRecords(mode)) return PlayableLevels(mode);
    std::vector<int> all(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) all[static_cast<size_t>(i)] = i + 1;
    return all;
  };
  // Eight columns make the frame 712 wide, and 290 in height holds three rows of tiles, which need
  // 244.
  engine::SceneObject* grid = Frame(*panel, "Grid", kCentre, {0, 0}, {kLevelColumns * kLevelPitch + 24, 290});
  // The highlight sits behind the tiles: it is drawn first.
  engine::Image* hover = Icon(*grid, "Hover", RoundedSprite(), kCentre, {0, 0}, {84, 84}, kGold);
  screen->hoverImage = hover;
  // This empty entry lets the level number serve directly as the index.
  screen->LevelButtons.emplace_back(); // level numbers start at 1
  for (int level = 1; level <= table.levelsPerEpisode; ++level)
    screen->LevelButtons.emplace_back(LevelTile(*grid, *screen, level));
  // CONTINUE leads on to the gun shop and not into the level, so the chosen level has to be
  // remembered by the screen until then.
  screen->continueBtn = MenuButton(*panel, "Continue", "CONTINUE", kBottomRight, {-120, 44}, {200, 52}, menu,
                                   &Menu::showWeaponSelectionPanel);
  MenuButton(*panel, "Back", "BACK", kBottomLeft, {110, 44}, {170, 52}, menu, &Menu::showMissionSelectionPanel,
             Look::Secondary);
  menu.LevelSelectionPanel = panel;
}

} // namespace content
