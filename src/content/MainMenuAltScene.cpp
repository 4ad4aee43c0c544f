/*
 * Builds the alternate main menu entirely in code: sound, backdrop, one canvas and the widgets on
 * it. The canvas carries a MainMenus component, and each Build function here adds its widgets,
 * stores in that component those it needs later, and binds buttons to its methods. The component
 * therefore has to exist before the widgets do. The order of the builders matters too, since
 * BuildStory attaches a listener to the button that BuildSide creates. A menu table that fails to
 * load or a missing backdrop ends the build before the canvas is made.
 */
#include "content/MainMenuAltScene.h"

#include "audio/SoundManagerRig.h"
#include "content/Backdrop.h"
#include "content/MenuWidgets.h"
#include "menus/AsynLoadingScreen.h"
#include "menus/MainMenus.h"
#include "menus/MenuData.h"
#include "menus/MenuStyle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "state/GameManager.h"

namespace content {

namespace {
using namespace menu;
using Alt = MainMenus;

// Makes a slider out of two boxes, the track that carries the component and a fill inside it. Only
// the maximum is set here; a caller that needs another minimum or a starting value sets it
// afterwards.
engine::Slider* Bar(engine::SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    float max, glm::vec4 colour) {
  engine::SceneObject* track = ui::Box(parent, name, anchor, position, size, {0.18f, 0.18f, 0.18f, 1});
  auto* slider = track->AddComponent<engine::Slider>();
  slider->maxValue = max;
  engine::SceneObject* fill = ui::Box(*track, "Fill", kCentre, {0, 0}, size, colour);
  // Stretching ties the fill to the track, and the slider then drives its rectangle to show the
  // value.
  fill->GetComponent<engine::RectTransform>()->Stretch();
  slider->fillRect = fill->GetComponent<engine::RectTransform>();
  return slider;
}

// A centred dialog of `size` over a shade, hidden until shown.
engine::SceneObject* Dialog(engine::SceneObject& canvas, const char* name, glm::vec2 size, engine::SceneObject*& body) {
  // Two objects come out of this: the returned screen is the one to show or hide, while `body`
  // receives the frame that the contents go into.
  engine::SceneObject* screen = Screen(canvas, name);
  body = Frame(*screen, "Frame", kCentre, {0, 0}, size);
  return screen;
}

void BuildStatus(engine::SceneObject& canvas, Alt& alt) {
  engine::SceneObject* box = ui::Box(canvas, "Cash", kTopRight, {-120, -40}, {200, 44}, {0, 0, 0, 0.6f});
  box->GetComponent<engine::Image>()->sprite = RoundedSprite();
  Icon(*box, "CashIcon", CoinSprite(), {0, 0.5f}, {24, 0}, {32, 32}, {0.5f, 0.9f, 0.4f, 1});
  alt.Cash = ui::Label(*box, "Balance", "0", kCentre, {18, 0}, {150, 40}, 26);

  engine::SceneObject* health = Frame(canvas, "Health", kTopLeft, {170, -125}, {300, 70});
  ui::Label(*health, "Caption", "HEALTH", {0, 0.5f}, {50, 10}, {90, 30}, 20);
  alt.HealthBar =
      Bar(*health, "HealthBar", {0, 0.5f}, {165, -12}, {170, 14}, MainMenus::kFullHealth, {0.85f, 0.2f, 0.2f, 1});
  // This bar only displays health, so the player must not be able to drag it.
  alt.HealthBar->SetInteractable(false);
  alt.HealthTxt = ui::Label(*health, "HealthValue", "", {0, 0.5f}, {165, 12}, {100, 28}, 22);
  MenuButton(*health, "AddHealth", "+", {1, 0.5f}, {-30, 0}, {44, 44}, alt, &Alt::HealthAdd);
}

void BuildModes(engine::SceneObject& canvas, Alt& alt) {
  engine::SceneObject* modes = Frame(canvas, "Modes", kCentre, {0, -10}, {300, 230});
  engine::Text* title = ui::Label(*modes, "Title", "CHOOSE YOUR WAR", kTop, {0, -28}, {280, 40}, 26);
  title->color = kGold;
  MenuButton(*modes, "Solo", "SOLO", kTop, {0, -80}, {240, 50}, alt, &Alt::SoloMode);
  MenuButton(*modes, "Squad", "SQUAD", kTop, {0, -140}, {240, 50}, alt, &Alt::SquadMode);
  engine::Button* play = MenuButton(*modes, "Play", "PLAY", kTop, {0, -200}, {240, 50}, alt, &Alt::Play);
  // Kept as an object and not as a button, so that the whole widget can be made to appear once
  // Solo or Squad is picked.
  alt.PlayButton = &play->object();
  alt.PlayButton->SetActive(false); // until a mode is chosen
}

void BuildSide(engine::SceneObject& canvas, Alt& alt, const std::string& promotionUrl) {
  engine::SceneObject* side = ui::Box(canvas, "Side", kBottomRight, {-140, 250}, {240, 300});
  engine::Button* sound = MenuButton(*side, "Sound", "", kTop, {0, -28}, {220, 46}, alt, &Alt::Sound, Look::Secondary);
  alt.Sound_Btn = sound->object().GetComponent<engine::Image>();
  // Both states use the same sprite, so the picture does not tell them apart; the two captions
  // below do.
  alt.Sound_On = alt.Sound_Off = RoundedSprite();
  // Entry 0 is the caption for sound on and entry 1 for sound off. They cover the same spot on the
  // button, so one of them is to be shown at a time.
  alt.onoff[0] = &ui::Label(sound->object(), "On", "SOUND: ON", kCentre, {0, 0}, {220, 46}, 22)->object();
  alt.onoff[1] = &ui::Label(sound->object(), "Off", "SOUND: OFF", kCentre, {0, 0}, {220, 46}, 22)->object();
  MenuButton(*side, "Settings", "SETTINGS", kTop, {0, -82}, {220, 46}, alt, &Alt::ShowSettingsPanel, Look::Secondary);
  // Created without a handler, because the panel it opens does not exist yet. BuildStory adds the
  // listener through the StoryButton stored here.
  engine::Button* story = MenuButton(*side, "Story", "STORY", kTop, {0, -136}, {220, 46}, Look::Secondary);
  alt.StoryButton = &story->object();
  MenuButton(*side, "Rate", "RATE US", kTop, {0, -190}, {220, 46}, alt, &Alt::Rate_Us, Look::Secondary);
  engine::Button* more = MenuButton(*side, "MoreGames", "MORE GAMES", kTop, {0, -244}, {220, 46}, Look::Secondary);
  // The address is captured by copy: the reference leads into the menu table, a local of
  // BuildMainMenuAltScene that is gone by the time anyone presses the button.
  more->onClick.Add(alt, [target = &alt, promotionUrl] { target->Promotion(promotionUrl); });
  MenuButton(*side, "Exit", "EXIT", kTop, {0, -298}, {220, 46}, alt, &Alt::Exit_Dialogue, Look::Danger);
  MenuButton(canvas, "Bonus", "BONUS", kBottomLeft, {80, 30}, {120, 34}, alt, &Alt::FreeCoins, Look::Secondary);
}

void BuildStory(engine::SceneObject& canvas, Alt& alt) {
  engine::SceneObject* body = nullptr;
  engine::SceneObject* story = Dialog(canvas, "StoryPanel", {600, 300}, body);
  story->SetActive(true); // shown at the start until the player ticks it away
  ui::Label(*body, "Text",
            "The outpost is the last line between the raiders and the valley. Hold it alone or with your squad, "
            "buy what keeps you standing, and never leave a bomb ticking.",
            kTop, {0, -90}, {560, 140}, 22);
  engine::Button* box =
      MenuButton(*body, "DontShow", "", {0, 0}, {50, 50}, {34, 34}, alt, &Alt::clickCheckBox, Look::Secondary);
  // The tick is a child of the box and starts hidden, so the box begins unticked.
  alt.tick = Icon(box->object(), "Tick", StarSprite(), kCentre, {0, 0}, {26, 26}, kGold);
  alt.tick->object().SetActive(false);
  ui::Label(*body, "DontShowCaption", "Don't show again", {0, 0}, {170, 50}, {200, 30}, 20);
  engine::Button* ok = MenuButton(*body, "Ok", "OK", {1, 0}, {-100, 50}, {150, 46}, alt, &Alt::GSbutton);
  // The listeners hold a Ref and test it before use, so a press does nothing if the panel no
  // longer exists.
  const engine::Ref<engine::SceneObject> panel = story;
  // OK closes the story unless the box is ticked, in which case GSbutton has closed it for good.
  ok->onClick.Add(alt, [panel] {
    if (panel) panel->SetActive(false);
  });
  // Needs the StoryButton that BuildSide stores, so BuildSide has to run first. The button
  // component is looked up again because only its object was kept.
  alt.StoryButton->GetComponent<engine::Button>()->onClick.Add(alt, [panel] {
    if (panel) panel->SetActive(true);
  });
  alt.StoryPanel = story;
}

void BuildDialogs(engine::SceneObject& canvas, Alt& alt, MenuStyle& style) {
  // Each call to Dialog below points this at the new frame, so a dialog's contents must be added
  // before the next dialog is made.
  engine::SceneObject* body = nullptr;
  alt.HealthDialogue = Dialog(canvas, "HealthDialogue", {480, 200}, body);
  // The amounts are plain text, and nothing here ties them to what IncreaseHealth does; keep the
  // two in agreement when either changes.
  ui::Label(*body, "Question", "Buy 20 health for 2000 cash?", kTop, {0, -55}, {440, 50}, 26);
  MenuButton(*body, "Yes", "BUY", kBottom, {-100, 45}, {170, 50}, alt, &Alt::IncreaseHealth);
  MenuButton(*body, "No", "NO", kBottom, {100, 45}, {170, 50}, alt, &Alt::NoHealth, Look::Secondary);

  // A bare frame without the shade of a dialog, placed 160 above the centre.
  engine::SceneObject* popup = Frame(canvas, "Popup", kCentre, {0, 160}, {360, 70});
  alt.Popup = ui::Label(*popup, "Message", "", kCentre, {0, 0}, {340, 60}, 26);
  alt.PopupObj = popup->parent(); // the frame's rim holds its body
  alt.Popup->color = {1, 0.5f, 0.4f, 1};
  alt.PopupObj->SetActive(false);

  alt.SettingsPanel = Dialog(canvas, "SettingsPanel", {520, 260}, body);
  ui::Label(*body, "Title", "SETTINGS", kTop, {0, -32}, {400, 44}, 32)->color = kGold;
  ui::Label(*body, "SensitivityCaption", "Look speed", {0, 1}, {100, -100}, {160, 36}, 22);
  engine::Slider* sensitivity = Bar(*body, "Sensitivity", {0, 1}, {330, -100}, {260, 16}, 10, {0.45f, 0.7f, 0.3f, 1});
  // Look speed runs from 1 to 10 and starts at 4.5. The range is set before the value, so the
  // value is already judged against the final limits.
  sensitivity->minValue = 1;
  sensitivity->SetValue(4.5f);
  // Added after SetValue, so setting the initial 4.5 does not call sens() while the menu is still
  // being built. The new value is not passed on.
  sensitivity->onValueChanged.Add(alt, [target = &alt](float) { target->sens(); });
  alt.Sensitivity = sensitivity;
  // Bound to the MenuStyle component, unlike the other buttons of these dialogs, which go to
  // MainMenus.
  MenuButton(*body, "ClassicMenu", "CLASSIC MENU", kBottom, {-110, 44}, {200, 48}, style, &MenuStyle::UseClassicMenu,
             Look::Secondary);
  MenuButton(*body, "Close", "BACK", kBottom, {110, 44}, {180, 48}, alt, &Alt::CloseSettingsPanel);

  alt.ExitDialogue = Dialog(canvas, "ExitDialogue", {460, 200}, body);
  ui::Label(*body, "Question", "Leave the outpost?", kTop, {0, -55}, {420, 50}, 28);
  MenuButton(*body, "Yes", "QUIT", kBottom, {-100, 45}, {170, 50}, alt, &Alt::Exit_Yes, Look::Danger);
  MenuButton(*body, "No", "STAY", kBottom, {100, 45}, {170, 50}, alt, &Alt::Exit_No);
}
} // namespace

void BuildMainMenuAltScene(engine::SceneBuild& build) {
  GameManager::Instance().quickPlay = false; // every menu choice starts afresh
  engine::data::Result<menus::MenuTable> table = menus::LoadMenuTable();
  // The problems are handed to the build as the reason for refusing, and nothing has been added to
  // the scene at this point.
  if (!table) return build.Refuse(std::move(table.problems));
  engine::Scene& scene = build.scene();
  BuildSoundManager(scene);
  // Stops without a refusal of its own when the backdrop reports failure; the sound manager has
  // already been built by then.
  if (!BuildBackdrop(build)) return;
  engine::SceneObject* canvas = ui::Canvas(scene, "AltMenu");
  auto* alt = canvas->AddComponent<MainMenus>();
  auto* style = canvas->AddComponent<MenuStyle>();
  engine::Text* name = ui::Label(*canvas, "Name", "OUTPOST", kTopLeft, {180, -45}, {340, 70}, 56);
  name->color = {0.95f, 0.92f, 0.8f, 1};
  BuildStatus(*canvas, *alt);
  BuildModes(*canvas, *alt);
  BuildSide(*canvas, *alt, table->mainMenu.moreAppsUrl);
  BuildStory(*canvas, *alt);
  BuildDialogs(*canvas, *alt, *style);
  engine::SceneObject* loading = BuildLoadingScreen(*canvas, "LoadingScreen", "GET READY");
  // The menu keeps the component and not the object, so it can start a load through it directly.
  alt->loadingScreen = loading->GetComponent<AsynLoadingScreen>();
}

} // namespace content
