#pragma once
// DailyRewardItem: one day of the daily reward calendar.

#include <cstdint>
#include <string>

struct DailyRewardItem {
  std::string dayName = "Day";
  int32_t gunNumber = 0; // shop index of the gun the day unlocks (0, the first gun, is owned by all)
  int32_t Coins = 1000;
  int32_t Grenade = 2;
  int32_t Injection = 2;
  int32_t Drink = 2;
};
