#pragma once
// The menus' data tables: menu.json (consent, main menu, episodes, episode and level screens),
// shop.json's gun shop and rewards.json's calendar. Each loader reads its file through the data
// reader and hands back the table only when the file had no problem.

#include "platform/data/Document.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace menus {

struct ConsentTable {
  std::string text;
  std::string privacyPolicyLink;
  std::string termConditionsLink;
  int nextSceneIndex = 1;
};

struct EpisodeRecord {
  int mode = 1; // the episode number, also currentMode
  std::string title;
  std::string status; // the line shown until the screen writes the progress
};

struct MainMenuValues {
  bool assignCoinsOnStart = true;
  int coins = 2000;
  bool clearAllPreferences = false;
  std::string moreAppsUrl;
  std::string privacyPolicyUrl;
};

struct MissionSelectionValues {
  bool useFading = true;
  float fadeTime = 0.5f;
  float imageSelectDelay = 2;
  bool useTypingEffect = true;
  float typingDelay = 0.05f;
  int assignEpisodes = 0; // 0: leave the stored count alone
};

struct MenuTable {
  ConsentTable consent;
  MainMenuValues mainMenu;
  std::vector<EpisodeRecord> episodes; // in mode order
  MissionSelectionValues missionSelection;
  int levelsPerEpisode = 24;
};

// The eight shapes a showcase model is built as.

struct GunRecord {
  int weapon = 1; // weapon number; the shop index is weapon - 1
  std::string prefId;
  std::string name;
  std::string desc;
  int price = 0;
  glm::vec3 spin{0, 40, 0}; // degrees per second
  float damage = 0, power = 0, accuracy = 0, range = 0;
};

struct GunShopTable {
  std::string successMessage;
  std::string failMessage;
  float popUpDelay = 2;
  float barSpeed = 0.7f;
  std::vector<GunRecord> guns; // in shop order
};

struct RewardDayRecord {
  int day = 1;
  std::string dayName = "Day";
  int coins = 1000, grenades = 2, injections = 2, drinks = 2;
  int gun = 0; // shop index
};

engine::data::Result<MenuTable> LoadMenuTable();
engine::data::Result<GunShopTable> LoadGunShopTable();
// A day's gun must be one of the shop's `shopGuns` entries.
engine::data::Result<std::vector<RewardDayRecord>> LoadRewardDays(int shopGuns);

// The same loaders over a document already open (tests hand in text).
engine::data::Result<MenuTable> ReadMenuTable(engine::data::Document doc);
engine::data::Result<GunShopTable> ReadGunShopTable(engine::data::Document doc);
engine::data::Result<std::vector<RewardDayRecord>> ReadRewardDays(engine::data::Document doc, int shopGuns);

} // namespace menus
