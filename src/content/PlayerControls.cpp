/*
 * Adds the loadout, controls and layout editor screens to a gameplay scene and wires them to the
 * player and the level flow. InstallPlayerControls first checks what it needs, then builds the
 * editor, then two hidden panels beside the pause panel, and last connects the pause buttons, the
 * back key and the bomb events. The editor has to come before the controls panel, which opens it
 * and waits for it to close. Moves between panels go through Switch, and click handlers are added
 * with an owner and hold Refs to the panels they swap.
 */
#include "content/PlayerControls.h"

#include "audio/SoundSetting.h"
#include "content/MenuWidgets.h"
#include "content/UiKit.h"
#include "levelflow/GamePlayHandler.h"
#include "loadout/HudLayoutEditor.h"
#include "loadout/Item_Selecter.h"
#include "menus/MenuData.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/LookController.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/ui/RectTransform.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponTable.h"
#include "state/GameManager.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace content {

namespace {
using menu::Look;
constexpr glm::vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.f}, kBottom{0.5f, 0.f};
constexpr glm::vec4 kDim{0, 0, 0, 0.8f};
constexpr int kWeaponCount = 19; // Unarm (0) to MiniGun (18)

engine::SceneObject* HiddenPanel(engine::SceneObject& parent, const char* name) {
  engine::SceneObject* panel = ui::Panel(parent, name, kDim);
  panel->SetActive(false);
  return panel;
}

// Either side may be null: opening the layout editor only hides a panel, and closing it only shows
// one. `from` is hidden first, so the two are not up together, and an object already in the wanted
// state is left alone.
void Switch(const engine::Ref<engine::SceneObject>& from, const engine::Ref<engine::SceneObject>& to) {
  if (from && from->activeSelf()) from->SetActive(false);
  if (to && !to->activeSelf()) to->SetActive(true);
}

// ---- The loadout ------------------------------------------------------------------------------

// The carousel's entries, by weapon number: names and prices from the gun shop, the bars from
// the shop's ratings and, where the weapons table is at hand, the magazine and the rate of fire.
std::vector<Buyable_Items> LoadoutItems(const engine::Engine& engine) {
  // Sized for all weapon numbers at once, so an entry's index is its weapon number even where the
  // shop lists no such gun.
  std::vector<Buyable_Items> items(kWeaponCount);
  items[0].item_Name = "Unarm";
  auto shop = menus::LoadGunShopTable();
  // Problems are logged whether or not the table loaded, and the guns that did load are still
  // used.
  for (const std::string& problem : shop.problems) engine::log::Error("loadout: {}", problem);
  std::optional<WeaponTable> weapons;
  // The weapons table is loaded from the audio system's clips. Without an audio system, or if the
  // load fails, the bars rest on the shop's ratings alone.
  if (const auto* audio = engine::AudioSystem::Of(engine))
    if (auto table = LoadWeaponTable(audio->clips())) weapons = std::move(*table);
  // Without a shop table the carousel still gets its 19 entries, with only Unarm named.
  if (!shop) return items;
  for (const menus::GunRecord& gun : shop->guns) {
    // Guards the index below. If two records share a weapon number, the later one overwrites the
    // earlier.
    if (gun.weapon < 0 || gun.weapon >= kWeaponCount) continue;
    Buyable_Items& item = items[static_cast<size_t>(gun.weapon)];
    item.item_Name = gun.name;
    item.itemPrice = gun.price;
    item.itemDamageBarFillRate = gun.damage;
    item.itemRangeBarFillRate = gun.range;
    item.itemAccuracyBarFillRate = gun.accuracy;
    // Aiming adds a quarter of the bar, capped at full: 0.6 shows as 0.85 and 0.9 as 1.
    item.itemAimAccuracyBarFillRate = std::min(1.f, gun.accuracy + 0.25f);
    // The shop's power rating fills both bars, and stays there for a gun that the weapons table
    // does not cover.
    item.itemMagzineBarFillRate = item.itemFireRateBarFillRate = gun.power;
    if (weapons && gun.weapon < static_cast<int>(weapons->weapons.size())) {
      const WeaponData& w = weapons->weapons[static_cast<size_t>(gun.weapon)];
      // A hundred rounds fill the bar, so a magazine of 30 shows 0.3. The lower limit of 0.05
      // keeps a sliver visible for the smallest ones.
      item.itemMagzineBarFillRate = std::clamp(static_cast<float>(w.bulletsPerClip) / 100.f, 0.05f, 1.f);
      // A smaller fireRate gives a longer bar: 0.1 gives 1 / 1.5, about 0.67, and anything up to
      // 1/15 fills it. The floor of 0.01 prevents a division by zero.
      item.itemFireRateBarFillRate = std::clamp(1.f / (std::max(w.fireRate, 0.01f) * 15.f), 0.05f, 1.f);
    }
  }
  return items;
}

// The grey track and the gold bar share one place and size, so the track shows where the bar is
// not filled. The caption also serves as the name of the objects, so it should differ from bar to
// bar.
engine::Ref<engine::Image> StatBar(engine::SceneObject& panel, const char* caption, float y) {
  ui::Label(panel, caption, caption, kCentre, {-260, y}, {220, 34}, 22);
  ui::Box(panel, std::string(caption) + "Track", kCentre, {40, y}, {300, 12}, {0.25f, 0.25f, 0.25f, 1});
  return ui::FillBar(panel, std::string(caption) + "Bar", kCentre, {40, y}, {300, 12}, menu::kGold);
}

// Builds the panel around an Item_Selecter, which receives each widget it drives through its
// fields. `pause` is the panel that SELECT and BACK return to.
engine::SceneObject* BuildLoadoutPanel(engine::SceneObject& panels, const engine::Ref<engine::SceneObject>& pause) {
  engine::SceneObject* panel = HiddenPanel(panels, "LoadoutPanel");
  auto* carousel = panel->AddComponent<Item_Selecter>();
  ui::Label(*panel, "Title", "LOADOUT", kTop, {0, -50}, {600, 60}, 48)->color = menu::kGold;
  ui::Label(*panel, "Note", "Your pick is carried from the next REPLAY, NEXT or respawn", kTop, {0, -95}, {900, 30},
            20);
  carousel->ItemName_Text = ui::Label(*panel, "Name", "", kCentre, {0, 170}, {600, 60}, 44);
  engine::Text* price = ui::Label(*panel, "Price", "", kCentre, {0, 120}, {400, 40}, 28);
  engine::Image* lock = menu::Icon(*panel, "Padlock", menu::LockSprite(), kCentre, {-170, 120}, {32, 32}, glm::vec4(1));
  carousel->magzineBar = StatBar(*panel, "Magazine", 60);
  carousel->damageBar = StatBar(*panel, "Damage", 25);
  carousel->rangeBar = StatBar(*panel, "Range", -10);
  carousel->fireRateBar = StatBar(*panel, "Fire rate", -45);
  carousel->accuracyBar = StatBar(*panel, "Accuracy", -80);
  carousel->aimAccuracyBar = StatBar(*panel, "Aimed", -115);
  carousel->Items = LoadoutItems(panels.engine());
  // The panel shows one weapon at a time, so all the entries point to the same price label and
  // padlock.
  for (Buyable_Items& item : carousel->Items) {
    item.itemPrice_Text = price;
    item.itemLockImg = lock;
  }
  const glm::vec2 arrow{110, 64};
  carousel->PreviousButton = menu::MenuButton(*panel, "Previous", "<", kCentre, {-480, 60}, arrow, *carousel,
                                              &Item_Selecter::ViewPreviousCharacter, Look::Secondary);
  carousel->NextButton = menu::MenuButton(*panel, "Next", ">", kCentre, {480, 60}, arrow, *carousel,
                                          &Item_Selecter::ViewNextCharacter, Look::Secondary);
  // BUY and SELECT take the same spot and size, so only one of them should be active at a time.
  // The carousel holds both as objects for that reason.
  carousel->BuyButton =
      &menu::MenuButton(*panel, "Buy", "BUY", kBottom, {-130, 110}, {220, 60}, *carousel, &Item_Selecter::BuyItem)
           ->object();
  engine::Button* select = menu::MenuButton(*panel, "Select", "SELECT", kBottom, {-130, 110}, {220, 60}, *carousel,
                                            &Item_Selecter::SlectGun);
  carousel->SelectButton = &select->object();
  engine::Button* back = menu::MenuButton(*panel, "Back", "BACK", kBottom, {130, 110}, {220, 60}, *carousel,
                                          &Item_Selecter::Back, Look::Secondary);
  // Both buttons already call the carousel through MenuButton. This second handler closes the
  // panel, so picking a gun also leads back to the pause screen.
  for (engine::Button* closes : {select, back})
    closes->onClick.Add(*carousel, [panel = engine::Ref<engine::SceneObject>(panel), pause] { Switch(panel, pause); });
  carousel->ItemSuccessInfo_Text =
      ui::Label(*panel, "Bought", "Bought! SELECT to carry it", kBottom, {0, 190}, {700, 40}, 26);
  carousel->ItemFailedInfo_Text = ui::Label(*panel, "TooDear", "Not enough coins", kBottom, {0, 190}, {700, 40}, 26);
  carousel->ItemFailedInfo_Text->color = {1, 0.45f, 0.4f, 1};
  // The two messages overlap at the same position, so both start hidden.
  for (const auto& info : {carousel->ItemSuccessInfo_Text, carousel->ItemFailedInfo_Text})
    info->object().SetActive(false);
  return panel;
}

// ---- The controls settings and the layout editor ------------------------------------------------

// A switch's caption that says whether it is on, kept in step while its panel shows.
class SwitchCaption : public engine::Component {
public:
  engine::Ref<engine::Text> caption;
  std::string name;
  std::function<bool()> isOn;
  // Asks for the state each frame instead of waiting for a click, so a change made elsewhere shows
  // too. With the name "AUTO FIRE" the caption reads "AUTO FIRE: ON" or "AUTO FIRE: OFF".
  void OnLateFrame() override {
    if (caption && isOn) caption->text = name + (isOn() ? ": ON" : ": OFF");
  }
};

// Works on the text found among the button's children, which is the caption MenuButton was given;
// the watcher then rewrites it.
void ShowState(engine::Button& button, std::string name, std::function<bool()> isOn) {
  auto* caption = button.object().AddComponent<SwitchCaption>();
  caption->caption = button.object().GetComponentInChildren<engine::Text>(true);
  caption->name = std::move(name);
  caption->isOn = std::move(isOn);
}

HudLayoutEditor* BuildLayoutEditor(engine::Scene& scene) {
  engine::SceneObject* canvas = ui::Canvas(scene, "HudLayoutEditor", 3);
  // The editor sits on the canvas and not on the panel, so hiding the panel does not switch the
  // editor itself off.
  auto* editor = canvas->AddComponent<HudLayoutEditor>();
  engine::SceneObject* panel = ui::Panel(*canvas, "Panel", {0, 0, 0, 0.25f});
  editor->panel = panel;
  editor->statusText = ui::Label(*panel, "Status", "", kTop, {0, -205}, {900, 40}, 26);
  ui::Label(*panel, "Help", "Drag a control to move it", kTop, {0, -240}, {900, 30}, 20);
  engine::SceneObject* frame = ui::Box(*canvas, "Selection", {0, 0}, {0, 0}, {10, 10}, {1, 0.85f, 0.35f, 0.35f});
  editor->selectionFrame = frame->GetComponent<engine::Image>();
  // The marker covers the chosen control, so it must let touches through or it would block the
  // drag.
  frame->GetComponent<engine::Image>()->raycastTarget = false;
  const glm::vec2 size{170, 54};
  menu::MenuButton(*panel, "Smaller", "SMALLER", kTop, {-285, -140}, size, *editor, &HudLayoutEditor::Smaller,
                   Look::Secondary);
  menu::MenuButton(*panel, "Bigger", "BIGGER", kTop, {-95, -140}, size, *editor, &HudLayoutEditor::Bigger,
                   Look::Secondary);
  menu::MenuButton(*panel, "Reset", "RESET", kTop, {95, -140}, size, *editor, &HudLayoutEditor::ResetLayout,
                   Look::Danger);
  menu::MenuButton(*panel, "Done", "DONE", kTop, {285, -140}, size, *editor, &HudLayoutEditor::Close);
  panel->SetActive(false);
  return editor;
}

// Builds the panel with the look speed, side swap, auto fire and button layout settings. `player`
// must have an InputControl, which is used here without a test because InstallPlayerControls has
// checked for it.
engine::SceneObject* BuildControlsPanel(engine::SceneObject& panels, GamePlayHandler& flow, FPSPlayer& player,
                                        HudLayoutEditor& editor, const engine::Ref<engine::SceneObject>& pause) {
  engine::SceneObject* panel = HiddenPanel(panels, "ControlsPanel");
  ui::Label(*panel, "Title", "CONTROLS", kTop, {0, -60}, {600, 60}, 48)->color = menu::kGold;
  engine::SceneObject* frame = menu::Frame(*panel, "Frame", kCentre, {0, 0}, {640, 330});
  auto* settings = frame->AddComponent<SoundSetting>();
  settings->onOffSprites = menu::OnOffSprites();
  engine::Slider* speed = menu::SettingSlider(*frame, "Sensitivity", "Look speed", -50, 1, 10);
  settings->sensiTivity = speed;
  // Shows the stored value without raising the change event, since nothing has been changed yet.
  speed->SetValueWithoutNotify(GameManager::Instance().GetSensitivity());
  engine::Ref<engine::LookController> look = player.object().GetComponentInChildren<engine::LookController>(true);
  // The setting is stored first, so the look controller reapplies the new value and not the old
  // one. A player without a look controller still gets the setting saved. The plain `settings`
  // pointer relies on the handler being tied to that same component.
  speed->onValueChanged.Add(*settings, [settings, look](float) {
    settings->SetSensitivity();
    if (look) look->ReapplySensitivity();
  });
  // Swaps the layouts at once: the stick goes to the other side.
  engine::Button* invert = menu::MenuButton(*frame, "Invert", "SWAP SIDES", {0, 1}, {170, -120}, {240, 50}, *settings,
                                            &SoundSetting::SetInvertControle, Look::Secondary);
  settings->invertControleButton = invert;
  ShowState(*invert, "SWAP SIDES", [] { return GameManager::Instance().IsInvertControle(); });
  // A second handler on the same click: MenuButton has already bound the settings, and this one
  // tells the level flow.
  ui::Bind(invert->onClick, flow, &GamePlayHandler::SetInverrtControleGP);
  InputControl* input = player.object().GetComponent<InputControl>();
  engine::Button* autoFire = menu::MenuButton(*frame, "AutoFire", "AUTO FIRE", {1, 1}, {-170, -120}, {240, 50}, *input,
                                              &InputControl::AutoFireOnOff, Look::Secondary);
  input->autoFireButton = autoFire->object().GetComponent<engine::Image>();
  // Polled every frame through the caption, so it holds a Ref and reads as OFF if the input
  // component is gone.
  ShowState(*autoFire, "AUTO FIRE", [input = engine::Ref<InputControl>(input)] { return input && input->autoFire; });
  const std::vector<engine::SpritePtr> sprites = menu::OnOffSprites();
  // OnOffSprites returns the on sprite first and the off sprite second; this pair keeps that
  // order.
  input->autoFireOnOff = {sprites[0], sprites[1]};
  engine::Button* layout = menu::MenuButton(*frame, "HudLayout", "MOVE BUTTONS", kBottom, {-130, 50}, {240, 50});
  layout->onClick.Add(editor,
                      [panel = engine::Ref<engine::SceneObject>(panel), e = engine::Ref<HudLayoutEditor>(&editor)] {
                        // Hides the controls without showing the pause panel, which leaves the
                        // view free for dragging the buttons.
                        Switch(panel, nullptr);
                        e->Open();
                      });
  engine::Button* back = menu::MenuButton(*frame, "Back", "BACK", kBottom, {130, 50}, {240, 50}, Look::Secondary);
  back->onClick.Add(*settings, [panel = engine::Ref<engine::SceneObject>(panel), pause] { Switch(panel, pause); });
  // Leaving the editor leads back to the controls panel it was opened from, not to the pause
  // panel.
  editor.onClosed.Add(editor, [panel = engine::Ref<engine::SceneObject>(panel)] { Switch(nullptr, panel); });
  return panel;
}

// Back closes an open sub-panel first, then toggles the pause.
void WireBackKey(InputControl& input, GamePlayHandler& flow, HudLayoutEditor& editor,
                 std::vector<engine::Ref<engine::SceneObject>> subPanels) {
  input.onBackKey.Add(
      flow, [flow = engine::Ref<GamePlayHandler>(&flow), e = engine::Ref<HudLayoutEditor>(&editor), subPanels] {
        // Each branch returns, so one press goes back one level: from the editor to the controls,
        // then to the pause panel, then into the game. The editor is tested first because its
        // panel is not among the sub-panels.
        if (e && e->isOpen()) return e->Close();
        for (const auto& sub : subPanels)
          if (sub && sub->activeSelf()) return Switch(sub, flow->PausePanel);
        // With the pause panel down, the key pauses only while GameStoped is false; otherwise the
        // press does nothing.
        if (flow->PausePanel && flow->PausePanel->activeSelf())
          flow->Resume();
        else if (!GameManager::Instance().GameStoped)
          flow->Pause();
      });
}

// Passes the inventory's three bomb events straight to the level flow, which decides what follows;
// no state is kept here.
void WireBomb(engine::WeaponInventory& inventory, GamePlayHandler& flow) {
  ui::Bind(inventory.onDefuseBegin, flow, &GamePlayHandler::GamePlayControlesOff);
  ui::Bind(inventory.onDefuseComplete, flow, &GamePlayHandler::CallLevelComplete);
  ui::Bind(inventory.onBombFailed, flow, &GamePlayHandler::CallShowBombFailPanel);
}

// A pause-screen button that swaps the pause panel for `to`.
void PauseButton(const engine::Ref<engine::SceneObject>& pause, const char* name, const char* caption, glm::vec2 at,
                 engine::SceneObject* to, GamePlayHandler& flow) {
  engine::Button* b = ui::Button(*pause, name, caption, kCentre, at);
  b->onClick.Add(flow, [pause, to = engine::Ref<engine::SceneObject>(to)] { Switch(pause, to); });
}
} // namespace

// Call this once per scene, as each call builds a new set of panels and adds its handlers again.
// The pause panel must already be set on `flow` and have a parent, since the new panels become its
// siblings.
void InstallPlayerControls(engine::Scene& scene, GamePlayHandler& flow, FPSPlayer& player) {
  const engine::Ref<engine::SceneObject> pause = flow.PausePanel;
  InputControl* input = player.object().GetComponent<InputControl>();
  auto* inventory = player.object().GetComponentInChildren<engine::WeaponInventory>(true);
  // Tested before anything is built, so a failed check leaves the scene as it was, with no
  // half-wired screens.
  if (!pause || !pause->parent() || !input || !inventory) {
    engine::log::Error("gameplay: the player's controls need the pause panel, the input mapping and the inventory");
    return;
  }
  engine::SceneObject& panels = *pause->parent();
  HudLayoutEditor* editor = BuildLayoutEditor(scene);
  engine::SceneObject* loadout = BuildLoadoutPanel(panels, pause);
  engine::SceneObject* controls = BuildControlsPanel(panels, flow, player, *editor, pause);
  PauseButton(pause, "Loadout", "LOADOUT", {-ui::kButtonStep, -20}, loadout, flow);
  PauseButton(pause, "Controls", "CONTROLS", {ui::kButtonStep, -20}, controls, flow);
  // The list holds the panels that the back key closes into the pause panel. A new sub-panel has
  // to be added here, or a press while it is open would fall through to the pause toggle.
  WireBackKey(*input, flow, *editor, {loadout, controls});
  WireBomb(*inventory, flow);
}

} // namespace content
