/*
 * Assembles the main menu as scene objects on two canvases and ties them to one GameMainMenu
 * component, the target of most button clicks. The data tables are loaded first, and a failure in
 * one of them refuses the whole build, so the panel builders read their tables without further
 * checks. A builder creates a panel, binds its buttons to member functions and stores the panel in
 * a field of the menu, which is how the controller reaches it later. The settings and rating
 * panels also carry components of their own, which receive their widgets through plain fields.
 */
#include "content/MainMenuScene.h"

#include "platform/audio/AudioSystem.h"

#include "audio/SettingManager.h"
#include "audio/SoundManagerRig.h"
#include "audio/SoundSetting.h"
#include "content/Backdrop.h"
#include "content/MainMenuPanels.h"
#include "content/MenuWidgets.h"
#include "menus/AsynLoadingScreen.h"
#include "menus/DisplaySetting.h"
#include "menus/GameMainMenu.h"
#include "menus/GunSelection.h"
#include "menus/MenuStyle.h"
#include "menus/RateUsHelper.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "state/GameManager.h"

namespace content {

namespace {
using namespace menu;
using Menu = GameMainMenu;

// The main column places its buttons 64 units apart, so a height of 54 leaves a gap of 10 between
// them.
constexpr glm::vec2 kWide{260, 54};

// Buttons reach the menu in two ways: an action without arguments is passed straight to
// MenuButton, while one that needs a fixed number is attached to a finished button with BindWith.
void BuildMainPanel(engine::SceneObject& canvas, Menu& menu) {
  engine::SceneObject* panel = ui::Panel(canvas, "MainMenuPanle");
  panel->SetActive(false);
  engine::Text* name = ui::Label(*panel, "Name", "OUTPOST", kTopLeft, {180, -45}, {340, 70}, 56);
  name->color = {0.95f, 0.92f, 0.8f, 1};
  // The counters are gathered in a list because the episode, level and quick play screens append
  // one of their own as well.
  menu.MainMenuCoinTxt.emplace_back(CoinCounter(*panel, kTopRight, {-120, -40}));

  engine::SceneObject* column = Frame(*panel, "Buttons", {0.f, 0.5f}, {170, -30}, {300, 340});
  // The play, guns and daily buttons are kept in variables because the marker spots and the reward
  // star are attached to them below.
  auto* play = MenuButton(*column, "Play", "PLAY", kTop, {0, -40}, kWide, menu, &Menu::showMissionSelectionPanel);
  MenuButton(*column, "TeamDeathmatch", "TEAM DEATHMATCH", kTop, {0, -104}, kWide, menu, &Menu::ShowTDMMode);
  auto* guns = MenuButton(*column, "Guns", "GUNS", kTop, {0, -168}, kWide, menu, &Menu::showWeaponSelectionPanel);
  auto* daily = MenuButton(*column, "Daily", "DAILY REWARD", kTop, {0, -232}, kWide, menu, &Menu::ShowDailyRewadPanel);
  MenuButton(*column, "Briefing", "BRIEFING", kTop, {0, -296}, kWide, menu, &Menu::ShowObjectivePanel, Look::Secondary);
  // A star on the daily button while a reward waits.
  menu.readyTocalimInfo = &Icon(daily->object(), "Ready", StarSprite(), {1, 1}, {-6, -6}, {30, 30}, kGold)->object();
  // Off from the start, so no reward is announced before the menu has decided that one is waiting.
  menu.readyTocalimInfo->SetActive(false);
  // The marker that draws the eye to one of two buttons: its two spots sit left of them.
  menu.pos1 = ui::Box(play->object(), "HoverPos1", {0, 0.5f}, {24, 0}, {30, 30});
  menu.pos2 = ui::Box(guns->object(), "HoverPos2", {0, 0.5f}, {24, 0}, {30, 30});
  // The marker is a child of the panel and not of either button, so it can move between the two
  // spots. It is created after the column and is therefore drawn over the buttons.
  engine::Image* hover = Icon(*panel, "HoverMarker", StarSprite(), kCentre, {0, 0}, {34, 34}, kGold);
  menu.mainMenuHover = &hover->object();

  engine::SceneObject* corner = ui::Box(*panel, "Corner", kBottomRight, {-150, 195}, {260, 340});
  // The bound number is a position in menu.otherPanels, which fills in build order.
  // BuildMainMenuScene must therefore call BuildQuickPlayPanel before BuildProgressPanel, or this
  // button and the next would open each other's screen.
  BindWith(*MenuButton(*corner, "QuickPlay", "QUICK PLAY", kTop, {0, -24}, {220, 44}, Look::Secondary), menu,
           &Menu::showOtherPanel, 0);
  BindWith(*MenuButton(*corner, "Progress", "PROGRESS", kTop, {0, -74}, {220, 44}, Look::Secondary), menu,
           &Menu::showOtherPanel, 1);
  MenuButton(*corner, "Settings", "SETTINGS", kTop, {0, -124}, {220, 44}, menu, &Menu::showSettingPanel,
             Look::Secondary);
  MenuButton(*corner, "Rate", "RATE US", kTop, {0, -174}, {220, 44}, menu, &Menu::showRateUsPanel, Look::Secondary);
  // The cast picks the form of MoreApps without parameters, since the address of an overloaded
  // member function does not say by itself which one is meant.
  MenuButton(*corner, "MoreGames", "MORE GAMES", kTop, {0, -224}, {220, 44}, menu,
             static_cast<void (Menu::*)()>(&Menu::MoreApps), Look::Secondary);
  MenuButton(*corner, "Exit", "EXIT", kTop, {0, -274}, {220, 44}, menu, &Menu::showExitPanel, Look::Danger);
  BuildWatchVideoButton(*panel);
  MenuButton(*panel, "Privacy", "Privacy Policy", kBottomLeft, {100, 30}, {170, 34}, menu, &Menu::ReadPrivacyPolicy,
             Look::Secondary);
  menu.MainMenuPanle = panel;
}

// The text and button hang on the frame, but the menu is given the outer screen, so hiding it
// takes the shade, the frame and its contents away together.
void BuildObjectivePanel(engine::SceneObject& canvas, Menu& menu) {
  engine::SceneObject* screen = Screen(canvas, "ObjevtivePanel");
  engine::SceneObject* frame = Frame(*screen, "Frame", kCentre, {0, 0}, {620, 330});
  engine::Text* title = ui::Label(*frame, "Title", "BRIEFING", kTop, {0, -36}, {580, 50}, 36);
  title->color = kGold;
  ui::Label(*frame, "Text",
            "Enemy squads hold the outpost. Clear every hostile before the clock runs out, defuse the bombs they "
            "leave behind, and earn coins for better guns. Head shots pay double.",
            kCentre, {0, 10}, {560, 170}, 22);
  MenuButton(*frame, "Close", "GOT IT", kBottom, {0, 44}, {200, 54}, menu, &Menu::HideObjectivePanel);
  menu.ObjevtivePanel = screen;
}

// The EXIT button of the main panel is bound to showExitPanel and only leads to this question;
// ExitGame itself is bound to the QUIT button here.
void BuildExitPanel(engine::SceneObject& canvas, Menu& menu) {
  engine::SceneObject* screen = Screen(canvas, "ExitPanel");
  engine::SceneObject* frame = Frame(*screen, "Frame", kCentre, {0, 0}, {460, 220});
  ui::Label(*frame, "Question", "Do you really want to quit?", kTop, {0, -60}, {420, 60}, 28);
  MenuButton(*frame, "Yes", "QUIT", kBottom, {-105, 50}, {180, 56}, menu, &Menu::ExitGame, Look::Danger);
  MenuButton(*frame, "No", "STAY", kBottom, {105, 50}, {180, 56}, menu, &Menu::HideExitPanel);
  menu.ExitPanel = screen;
}

void BuildRateUsPanel(engine::SceneObject& canvas, Menu& menu) {
  engine::SceneObject* screen = Screen(canvas, "RateUsPanel");
  engine::SceneObject* frame = Frame(*screen, "Frame", kCentre, {0, 0}, {560, 300});
  // The helper sits on the frame inside the hidden screen, so it becomes active only together with
  // the panel.
  auto* rate = frame->AddComponent<RateUsHelper>();
  ui::Label(*frame, "Question", "Enjoying Outpost? Rate us!", kTop, {0, -44}, {520, 50}, 30);
  rate->rateUsGoldStarts = StarSprite();
  // Star n lies at (n - 3) * 84, which gives -168, -84, 0, 84 and 168, a row centred in the frame.
  // RateUs receives n counted from 1, while the same star is stored at index n - 1 of
  // startButtons.
  for (int n = 1; n <= 5; ++n) {
    engine::SceneObject* star =
        ui::Box(*frame, "Star" + std::to_string(n), kCentre, {(n - 3) * 84.f, 20}, {70, 70}, {0.45f, 0.45f, 0.48f, 1});
    star->GetComponent<engine::Image>()->sprite = StarSprite();
    auto* button = star->AddComponent<engine::Button>();
    BindWith(*button, *rate, &RateUsHelper::RateUs, n);
    rate->startButtons.emplace_back(button);
  }
  rate->infoText = ui::Label(*frame, "Info", "Tap a star", kCentre, {0, -50}, {520, 40}, 24);
  MenuButton(*frame, "Close", "CLOSE", kBottom, {0, 42}, {200, 52}, menu, &Menu::HideRateUsPanel, Look::Secondary);
  menu.RateUsPanel = screen;
}

// A settings button whose caption the display settings rewrite.
engine::Text* ChoiceButton(engine::SceneObject& frame, const char* name, glm::vec2 anchor, glm::vec2 position,
                           DisplaySetting& display, void (DisplaySetting::*action)()) {
  // The caption starts empty because DisplaySetting supplies the wording. MenuButton creates the
  // text as a child of the button, so it has to be looked up there afterwards.
  engine::Button* button = MenuButton(frame, name, "", anchor, position, {220, 46}, display, action, Look::Secondary);
  return button->object().GetComponentInChildren<engine::Text>(true); // its panel starts hidden
}

// These buttons complete the two-column grid begun by BuildSettingPanel: the frame rate goes
// beside INVERT LOOK in the row at -150, and the other two fill the row at -204. Moving a row in
// one function means moving it in the other.
void BuildDisplayChoices(engine::SceneObject& frame, DisplaySetting& display) {
  display.frameRateText =
      ChoiceButton(frame, "FrameRate", {1, 1}, {-150, -150}, display, &DisplaySetting::CycleFrameRate);
  display.batterySaverText =
      ChoiceButton(frame, "BatterySaver", {0, 1}, {150, -204}, display, &DisplaySetting::ToggleBatterySaver);
  display.reticleText =
      ChoiceButton(frame, "Reticle", {1, 1}, {-150, -204}, display, &DisplaySetting::CycleReticleColours);
  // The two reticle colours side by side, as the crosshair shows them.
  display.reticleUndetectedSwatch =
      Icon(frame, "ReticleFree", StarSprite(), {1, 1}, {-290, -204}, {22, 22}, glm::vec4(1));
  // The reticle button is centred 150 from the right edge and is 220 wide, so the swatches at 290
  // and 30 stand at its two ends. White is only their starting tint.
  display.reticleDetectedSwatch =
      Icon(frame, "ReticleOnEnemy", StarSprite(), {1, 1}, {-30, -204}, {22, 22}, glm::vec4(1));
}

void BuildSettingPanel(engine::SceneObject& canvas, Menu& menu) {
  engine::SceneObject* screen = Screen(canvas, "SettingPanel");
  engine::SceneObject* frame = Frame(*screen, "Frame", kCentre, {0, 0}, {600, 450});
  engine::Text* title = ui::Label(*frame, "Title", "SETTINGS", kTop, {0, -34}, {500, 50}, 36);
  title->color = kGold;
  // The components that handle the settings live on the same frame: this one takes the switches
  // and the look speed, SettingManager the volumes, and DisplaySetting and MenuStyle are added
  // further down.
  auto* toggles = frame->AddComponent<SoundSetting>();
  auto* sliders = frame->AddComponent<SettingManager>();
  // Set before the buttons are made, as a list whose order matters: the filled sprite first, the
  // outlined one second.
  toggles->onOffSprites = OnOffSprites();
  toggles->musicButton = MenuButton(*frame, "Music", "MUSIC", {0, 1}, {150, -96}, {220, 46}, *toggles,
                                    &SoundSetting::Click_MusicOnOff, Look::Secondary);
  toggles->soundButton = MenuButton(*frame, "Sound", "SOUND", {1, 1}, {-150, -96}, {220, 46}, *toggles,
                                    &SoundSetting::Click_SoundOnOff, Look::Secondary);
  toggles->invertControleButton = MenuButton(*frame, "Invert", "INVERT LOOK", {0, 1}, {150, -150}, {220, 46}, *toggles,
                                             &SoundSetting::SetInvertControle, Look::Secondary);
  BuildDisplayChoices(*frame, *frame->AddComponent<DisplaySetting>());
  MenuButton(*frame, "AlternateMenu", "ALT MENU", kBottom, {-110, 34}, {180, 46}, *frame->AddComponent<MenuStyle>(),
             &MenuStyle::UseAlternateMenu, Look::Secondary);
  // Both components hold this one slider, though its change event is bound to SoundSetting here.
  // Look speed runs from 1 to 10, so it cannot reach zero, unlike the two volumes, which run from
  // 0 to 1.
  engine::Slider* sensitivity = SettingSlider(*frame, "Sensitivity", "Look speed", -262, 1, 10);
  toggles->sensiTivity = sensitivity;
  sliders->sensivitySlider = sensitivity;
  // SetSensitivity takes no argument, so the new value is dropped here and the component has to
  // rely on the slider stored in it above. The listener is added after SettingSlider has set the
  // range, so that set-up cannot trigger it.
  sensitivity->onValueChanged.Add(*toggles, [toggles](float) { toggles->SetSensitivity(); });
  sliders->soundSlider = SettingSlider(*frame, "SoundVolume", "Effects", -304, 0, 1);
  // SetSoundVolume is given the slider and not the number. The lambda reads the field when the
  // event fires, so it follows whatever slider the component holds by then.
  sliders->soundSlider->onValueChanged.Add(*sliders,
                                           [sliders](float) { sliders->SetSoundVolume(sliders->soundSlider.Get()); });
  sliders->MusicSlider = SettingSlider(*frame, "MusicVolume", "Music", -346, 0, 1);
  sliders->MusicSlider->onValueChanged.Add(*sliders,
                                           [sliders](float) { sliders->SetMusicVolume(sliders->MusicSlider.Get()); });
  MenuButton(*frame, "Close", "BACK", kBottom, {110, 34}, {180, 46}, menu, &Menu::HideSettingPanel);
  menu.SettingPanel = screen;
}

} // namespace

// The data checks come before this function creates its first object, and the menu component
// exists before the panel builders, which all write into it. Keep that order when adding a panel.
void BuildMainMenuScene(engine::SceneBuild& build) {
  GameManager::Instance().quickPlay = false; // every menu choice starts afresh
  engine::data::Result<menus::MenuTable> table = menus::LoadMenuTable();
  engine::data::Result<menus::GunShopTable> shop = menus::LoadGunShopTable();
  // The reward days are loaded against the number of guns in the shop. If the shop failed there is
  // nothing to count and 0 is passed; the result then makes no difference, because the missing
  // shop refuses the build anyway.
  engine::data::Result<std::vector<menus::RewardDayRecord>> days =
      menus::LoadRewardDays(shop ? static_cast<int>(shop->guns.size()) : 0);
  // The weapon table needs the audio system's clips, so that system must exist in the engine
  // before this scene is built.
  engine::data::Result<WeaponTable> weapons =
      LoadWeaponTable(build.scene().engine().RequireSystem<engine::AudioSystem>().clips());
  // Tested only after all four loads were tried, so a single refusal reports the problems of every
  // table and not just the first.
  if (!table || !shop || !days || !weapons) {
    std::vector<std::string> problems = std::move(table.problems);
    for (auto* more : {&shop.problems, &days.problems, &weapons.problems})
      problems.insert(problems.end(), more->begin(), more->end());
    return build.Refuse(std::move(problems));
  }
  engine::Scene& scene = build.scene();
  BuildSoundManager(scene);
  // On false the function ends here, before a canvas or a menu exists.
  if (!BuildBackdrop(build)) return;
  engine::SceneObject* canvas = ui::Canvas(scene, "Menu");
  // The controller sits on the canvas itself, which is not switched off with a panel, so hiding
  // any panel leaves it running.
  auto* menu = canvas->AddComponent<GameMainMenu>();
  const menus::MainMenuValues& values = table->mainMenu;
  menu->AssignCoinsOnStart = values.assignCoinsOnStart;
  menu->Coins = values.coins;
  menu->ClearAllPreferences = values.clearAllPreferences;
  menu->moreAppsUrl = values.moreAppsUrl;
  menu->privacyPolicyUrl = values.privacyPolicyUrl;

  BuildMainPanel(*canvas, *menu);
  BuildMissionSelectionPanel(*canvas, *menu, *table);
  BuildLevelSelectionPanel(*canvas, *menu, *table);
  menu->gunSelection = BuildGunShopPanel(*canvas, *menu, *shop, *weapons);
  BuildObjectivePanel(*canvas, *menu);
  BuildQuickPlayPanel(*canvas, *menu, *table);
  BuildProgressPanel(*canvas, *menu, *table);
  // Panels shown on top of the others, the daily reward copy included, go on a higher canvas.
  engine::SceneObject* overlay = ui::Canvas(scene, "MenuOverlay", 1);
  BuildSettingPanel(*overlay, *menu);
  BuildRateUsPanel(*overlay, *menu);
  BuildExitPanel(*overlay, *menu);
  menu->LoadAsynScreen = BuildLoadingScreen(*overlay, "LoadAsynScreen", "GET READY");
  menu->LoadAsynTDMScreen = BuildLoadingScreen(*overlay, "LoadAsynTDMScreen", "TEAM DEATHMATCH");
  // The menu keeps the address of the returned template, so the template must live at least as
  // long as the menu does. The day records are moved out here, which makes this their last use.
  menu->dailRewardPanel = &RegisterDailyRewardPanel(scene.engine(), std::move(*days));
}

} // namespace content
