#pragma once
// DailyReward: the daily reward calendar. The next day may be claimed once 24 hours have passed
// since the last claim and fewer than 48; a gap of 48 hours or more breaks the streak and the
// calendar starts again at day one, as it does after its last day. The first day is claimable at
// once on a fresh device. A countdown line tells how long until the next reward.

#include "menus/DailyRewardItem.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

class GunSelection;

class DailyReward : public engine::Component {
public:
  static constexpr int64_t kWaitSeconds = 24 * 3600;
  static constexpr int64_t kStreakSeconds = 48 * 3600;

  engine::Ref<GunSelection> gunSelection;
  std::vector<DailyRewardItem> dailyRewardItems;
  std::vector<engine::Ref<engine::Button>> dailyRewardButtons;
  std::vector<engine::Ref<engine::SceneObject>> dailyRewardEffect;
  engine::Ref<engine::SceneObject> readyToClaimInfo;
  engine::Ref<engine::Text> textTimeDue;
  engine::Ref<engine::Text> textDayPassInfo;
  engine::Ref<engine::SceneObject> successInfoText;
  engine::Ref<engine::Text> coinText; // the panel's coin counter, kept current by the menu
  int64_t now = 0;                    // UTC seconds, as last read
  int64_t lastRewardTime = 0;         // UTC seconds of the last claim (or of the first visit)
  int64_t disPlayTime = 0;            // seconds until the next reward comes back
  bool readyToClaim = false;
  bool dayPassed = false;

  void OnActivate() override;
  void OnFrame() override;

  // Bound to every day button: claims the next day, whichever button it is.
  void ClaimDailyReward();
  // "Your Reward Will Back on :HH :MM: SS" for a wait of `seconds`.
  static std::string GetFormattedTime(int64_t seconds);
  double GetHoursPassed();
  void ResetAll();
  // The calendar index the next claim pays.
  int NextDay() const;

  // Developer aids: count this much more time as passed since the last claim.
  void AddDays() { MoveLastClaim(2 * 24 * 3600); }
  void AddOneHour() { MoveLastClaim(3600); }
  void Add24Hour() { MoveLastClaim(25 * 3600); }
  void AddOneMint() { MoveLastClaim(60); }

private:
  void Initialise();
  void Decide();
  void ShowState();
  void StoreClaimTime(int64_t instant); // the last claim and the time the next comes back
  void MoveLastClaim(int64_t seconds);
  int StoredDays() const;
};
