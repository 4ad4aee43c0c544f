// The daily reward panel template: a row of day cards with their rewards, a claim highlight per
// day, the countdown and broken-streak lines, the claim message and a close button.
#include "content/MainMenuPanels.h"
#include "content/MenuWidgets.h"
#include "menus/DailyReward.h"
#include "menus/GameMainMenu.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

#include <fmt/format.h>

namespace content {

namespace {
using namespace menu;

// Distance between the centres of neighbouring cards. A glow is 96 wide and a card 88, so glows
// stay 4 units apart and cards 12; anything wider than 100 would overlap the next day.
constexpr float kDayPitch = 100;

DailyRewardItem ItemOf(const menus::RewardDayRecord& day) {
  return {.dayName = day.dayName,
          .gunNumber = day.gun,
          .Coins = day.coins,
          .Grenade = day.grenades,
          .Injection = day.injections,
          .Drink = day.drinks};
}

// Adds one day's glow and card at `x` in the row. The glow is 8 units larger both ways, so a rim
// of 4 shows around the card. Glow and button are appended to the panel's lists, so the calls have
// to come in day order for an index to mean the same day in each list.
void BuildDayCard(engine::SceneObject& row, DailyReward& reward, const menus::RewardDayRecord& day, float x) {
  engine::SceneObject* glow = ui::Box(row, "Glow" + std::to_string(day.day), kCentre, {x, 0}, {96, 156}, kGold);
  glow->GetComponent<engine::Image>()->sprite = RoundedSprite();
  glow->SetActive(false);
  reward.dailyRewardEffect.emplace_back(glow);
  engine::SceneObject* card =
      ui::Box(row, "Day" + std::to_string(day.day), kCentre, {x, 0}, {88, 148}, {0.24f, 0.3f, 0.22f, 1});
  card->GetComponent<engine::Image>()->sprite = RoundedSprite();
  auto* button = card->AddComponent<engine::Button>();
  button->disabledColor = {0.7f, 0.7f, 0.7f, 0.75f};
  // Every card calls the same method and the click carries no day, so which day is claimed has to
  // come from the panel's own state.
  ui::Bind(button->onClick, reward, &DailyReward::ClaimDailyReward);
  reward.dailyRewardButtons.emplace_back(button);
  ui::Label(*card, "Name", day.dayName, kTop, {0, -16}, {86, 26}, 18);
  Icon(*card, "Coin", CoinSprite(), kTop, {0, -50}, {30, 30}, kGold);
  engine::Text* coins = ui::Label(*card, "Coins", std::to_string(day.coins), kTop, {0, -80}, {86, 26}, 20);
  coins->color = kGold;
  // Zero amounts are printed too: 2 grenades, no injections and 1 drink read "G2 I0 D1".
  ui::Label(*card, "Items", fmt::format("G{} I{} D{}", day.grenades, day.injections, day.drinks), kBottom, {0, 40},
            {86, 22}, 15);
  if (day.gun > 0) ui::Label(*card, "Gun", "+ GUN", kBottom, {0, 16}, {86, 22}, 16)->color = {0.5f, 0.9f, 1, 1};
}
} // namespace

const engine::Template& RegisterDailyRewardPanel(engine::Engine& engine, std::vector<menus::RewardDayRecord> days) {
  // The builder owns the day list from here on, so the caller's copy can go and each panel built
  // from the template reads the same days.
  return engine.templates().Register("DailyRewardPanel", [days = std::move(days)](engine::Scene& scene) {
    engine::SceneObject* root = scene.CreateObject("DailyRewardPanel");
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* shade = root->AddComponent<engine::Image>();
    shade->color = kShade;
    // Spawned active, so its first activation sets the menu's ready marker; the menu hides it.
    auto* reward = root->AddComponent<DailyReward>();
    // The frame leaves 20 units on either side of the row: seven days give a row of 700 and a
    // frame of 740.
    engine::SceneObject* frame = Frame(*root, "Frame", kCentre, {0, 36}, {days.size() * kDayPitch + 40, 330});
    engine::Text* title = ui::Label(*frame, "Title", "DAILY REWARD", kTop, {0, -30}, {360, 48}, 36);
    reward->coinText = CoinCounter(*frame, kTopRight, {-115, -30});
    title->color = kGold;
    engine::SceneObject* row = ui::Box(*frame, "Days", kCentre, {0, 10}, {days.size() * kDayPitch, 160});
    // Centres the row on 0: seven days start at -300 and end at 300, four start at -150. The size
    // becomes a float before 1 is taken off, as an unsigned 0 - 1 would wrap round for an empty
    // list.
    const float first = -(static_cast<float>(days.size()) - 1) / 2 * kDayPitch;
    for (size_t d = 0; d < days.size(); ++d) {
      reward->dailyRewardItems.push_back(ItemOf(days[d]));
      BuildDayCard(*row, *reward, days[d], first + static_cast<float>(d) * kDayPitch);
    }
    reward->textTimeDue = ui::Label(*frame, "TimeDue", "", kBottom, {0, 70}, {600, 34}, 22);
    // Occupies the same spot as the time-due line, so it starts hidden; with both active the texts
    // would print over each other.
    reward->textDayPassInfo = ui::Label(*frame, "DayPassInfo", "You missed a day: the calendar starts again", kBottom,
                                        {0, 70}, {600, 34}, 22);
    reward->textDayPassInfo->color = {1, 0.6f, 0.3f, 1};
    reward->textDayPassInfo->object().SetActive(false);
    engine::Text* success = ui::Label(*frame, "Success", "Reward collected!", kTop, {0, -62}, {400, 30}, 22);
    success->color = {0.5f, 0.95f, 0.4f, 1};
    success->object().SetActive(false);
    reward->successInfoText = &success->object();
    engine::Button* close = MenuButton(*frame, "Close", "CLOSE", kBottom, {0, 30}, {180, 46}, Look::Secondary);
    // The menu is looked up at the click, not while the panel is built, so the template does not
    // depend on one existing yet; with no menu found the click does nothing.
    close->onClick.Add(*reward, [] {
      if (auto* menu = engine::Engine::current()->FindObjectOfType<GameMainMenu>()) menu->HideDailyRewadPanel();
    });
    return root;
  });
}

} // namespace content
