// The gun shop panel: the showcase model turning in front of the camp, the gun's texts and four
// stat bars on the left, price, buy and select on the right, and the confirmation and result
// pop-ups.
#include "behaviours/AutoTyping.h"
#include "content/MainMenuPanels.h"
#include "content/MenuWidgets.h"
#include "menus/GameMainMenu.h"
#include "menus/GunSelection.h"
#include "platform/core/Engine.h"
#include "player/WeaponTableModel.h"

namespace content {

namespace {
using namespace menu;
using Menu = GameMainMenu;
using Shop = GunSelection;

// In front of the backdrop camera, under two metres away.
constexpr glm::vec3 kShowcasePosition{0, 1.6f, 1.9f};
constexpr float kShowcaseScale = 1.5f;

// Builds one row: caption, dark backing and gold fill. The backing is 4 units larger each way than
// the fill, which leaves a rim of 2 all round. The caption also serves as the name of the objects,
// so it should differ between rows of the same parent.
engine::Image* StatBar(engine::SceneObject& parent, const char* caption, float y) {
  ui::Label(parent, std::string(caption) + "Caption", caption, {0, 1}, {70, y}, {110, 30}, 20);
  ui::Box(parent, std::string(caption) + "Back", {0, 1}, {200, y}, {144, 14}, {0.2f, 0.2f, 0.2f, 1});
  engine::Image* bar = ui::FillBar(parent, caption, {0, 1}, {200, y}, {140, 10}, kGold);
  // Empty until the shop sets it for the gun on show.
  bar->fillAmount = 0;
  return bar;
}

// Makes an empty label with an AutoTyping beside it on the same object. Its start event is None,
// so building the panel does not ask for any typing; the delay is 0.02.
engine::Text* TypedLabel(engine::SceneObject& parent, const char* name, glm::vec2 position, glm::vec2 size,
                         float fontSize) {
  engine::Text* text = ui::Label(parent, name, "", {0, 1}, position, size, fontSize);
  auto* typing = text->object().AddComponent<AutoTyping>();
  typing->typeTextOn = StartTypingOn::None;
  typing->typingDelay = 0.02f;
  return text;
}

// The shop turns each gun's own model, the one the player holds in a level, shown from the side.
void BuildGunModels(engine::Scene& scene, Shop& shop, const menus::GunShopTable& table, const WeaponTable& weapons) {
  // Guns are added in the order of the table, so reordering the records reorders the shop.
  for (const menus::GunRecord& record : table.guns) {
    engine::SceneObject* model = scene.CreateObject("Gun_" + record.name);
    model->transform.SetPosition(kShowcasePosition);
    // Two nodes keep the jobs apart: the outer one holds the position and the GunInfo, the inner
    // one a fixed quarter turn and the scale. Turning the outer node therefore leaves the side-on
    // pose intact.
    engine::SceneObject* side = model->CreateChild("Side"); // the muzzle to the right, across the view
    side->transform.SetLocalEulerAngles({0, 90, 0});
    side->transform.SetLocalScale(glm::vec3(kShowcaseScale)); // a showcase, larger than life so it reads
    // at() checks the index, so a record that names a weapon beyond the weapon table throws
    // instead of reading past its end.
    BuildWeaponModel(*side, weapons.weapons.at(static_cast<size_t>(record.weapon)));
    // The record's values are copied onto the model's own component, so the shop can work from its
    // list of guns without going back to the table.
    auto* gun = model->AddComponent<GunInfo>();
    gun->GunPrefID = record.prefId;
    gun->GunName = record.name;
    gun->GunDesc = record.desc;
    gun->GunPrice = record.price;
    gun->gunRotation = record.spin;
    gun->damageSliderVal = record.damage;
    gun->powerySliderVal = record.power;
    gun->accuracySliderVal = record.accuracy;
    gun->rangeSliderVal = record.range;
    model->SetActive(false); // the shop shows one at a time
    shop.Guns.emplace_back(gun);
  }
}

void BuildPopUps(engine::SceneObject& panel, Shop& shop) {
  // The panel's BUY button only opens this question through ShowSureBuyPanle; BuyGun is bound to
  // the button in here, so a purchase from this panel takes two presses.
  engine::SceneObject* surety = Screen(panel, "BuySuretyPopUp");
  engine::SceneObject* frame = Frame(*surety, "Frame", kCentre, {0, 0}, {520, 220});
  shop.buySuretyInfoTxt = ui::Label(*frame, "Question", "", kTop, {0, -60}, {480, 70}, 26);
  MenuButton(*frame, "Yes", "BUY", kBottom, {-110, 48}, {180, 54}, shop, &Shop::BuyGun);
  MenuButton(*frame, "No", "CANCEL", kBottom, {110, 48}, {180, 54}, shop, &Shop::HideSureBuyPanle, Look::Secondary);
  shop.buySuretyPopUp = surety;

  engine::SceneObject* alert = Frame(panel, "BuyAlertPopUp", kCentre, {0, 0}, {420, 110});
  // The result has no buttons of its own, and the question and result texts both start empty.
  shop.buyAlertInfoTxt = ui::Label(*alert, "Result", "", kCentre, {0, 0}, {400, 90}, 30);
  shop.buyAlertPopUp = alert->parent(); // the frame's rim holds its body
  shop.buyAlertPopUp->SetActive(false);
}
} // namespace

// Builds the panel hidden and connects two owners: the shop receives the widgets, the table's
// settings and the guns, while the menu receives the panel and one more coin counter. The returned
// shop is the component sitting on the panel. The gun models are created in the scene rather than
// under the panel, so hiding the panel does not by itself hide them.
GunSelection* BuildGunShopPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::GunShopTable& table,
                                const WeaponTable& weapons) {
  engine::SceneObject* panel = ui::Panel(canvas, "weaponSelectionPanel");
  panel->SetActive(false);
  auto* shop = panel->AddComponent<GunSelection>();
  shop->buySuccessMessage = table.successMessage;
  shop->buyFailMessage = table.failMessage;
  shop->buyAlertPopUpDelay = table.popUpDelay;
  shop->speedOfFillBarChange = table.barSpeed;
  Title(*panel, "GUN SHOP");
  // Appended to the menu's list, since the menu can have coin counters on several panels.
  menu.MainMenuCoinTxt.emplace_back(CoinCounter(*panel, kTopRight, {-120, -40}));

  engine::SceneObject* info = Frame(*panel, "Info", {0, 0.5f}, {175, 10}, {330, 300});
  shop->txtGunName = TypedLabel(*info, "Name", {165, -30}, {310, 44}, 32);
  shop->txtGunName->color = kGold;
  shop->txtGunDesc = TypedLabel(*info, "Desc", {165, -100}, {310, 90}, 19);
  // The rows step down by 35 units, from -170 to -275, which leaves 25 below the last row's centre
  // in the 300-high frame.
  shop->damageFillImage = StatBar(*info, "Damage", -170);
  shop->poweryFillImage = StatBar(*info, "Power", -205);
  shop->accuracyFillImage = StatBar(*info, "Accuracy", -240);
  shop->rangeFillImage = StatBar(*info, "Range", -275);

  engine::SceneObject* deal = Frame(*panel, "Deal", {1, 0.5f}, {-130, 10}, {240, 250});
  Icon(*deal, "PriceCoin", CoinSprite(), kTop, {-70, -40}, {30, 30}, kGold);
  shop->txtGunPrice = ui::Label(*deal, "Price", "", kTop, {20, -40}, {160, 44}, 30);
  shop->lockImage = &Icon(*deal, "Lock", LockSprite(), kCentre, {0, 10}, {64, 64}, kLockGrey)->object();
  // Buy and Select have the same position and size, so only one of them should be active at a
  // time. They are kept as objects rather than buttons so that the whole widget can be switched on
  // and off.
  shop->buyBtn =
      &MenuButton(*deal, "Buy", "BUY", kBottom, {0, 44}, {190, 54}, *shop, &Shop::ShowSureBuyPanle)->object();
  shop->slectBtn =
      &MenuButton(*deal, "Select", "SELECT", kBottom, {0, 44}, {190, 54}, *shop, &Shop::SelectBtn)->object();

  MenuButton(*panel, "Previous", "<", {0.5f, 0}, {-260, 160}, {70, 70}, *shop, &Shop::SelectGunByLeftClick,
             Look::Secondary);
  MenuButton(*panel, "Next", ">", {0.5f, 0}, {260, 160}, {70, 70}, *shop, &Shop::SelectGunByRightClick,
             Look::Secondary);
  // Bound to the menu and not to the shop, unlike the arrows beside it.
  MenuButton(*panel, "Play", "PLAY", kBottomRight, {-120, 44}, {200, 56}, menu, &Menu::loadGamePlay);
  // Back gets two listeners: HideCurrentGun for the model, which stands outside this panel, and
  // then the menu's call that shows the level selection.
  engine::Button* back = MenuButton(*panel, "Back", "BACK", kBottomLeft, {110, 44}, {170, 52}, *shop,
                                    &Shop::HideCurrentGun, Look::Secondary);
  ui::Bind(back->onClick, menu, &Menu::showLevelSelectionPanel);
  BuildPopUps(*panel, *shop);
  BuildGunModels(canvas.scene(), *shop, table, weapons);
  menu.weaponSelectionPanel = panel;
  return shop;
}

} // namespace content
