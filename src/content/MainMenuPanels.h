#pragma once
// The builders of the main menu's panels, each hidden until the menu shows it. MainMenuScene
// calls them in draw order and wires the results into the menu controller.

#include "menus/MenuData.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "player/WeaponTable.h"

class GameMainMenu;
class GunSelection;

namespace content {

// The episode screen and the level screen of the chosen episode.
void BuildMissionSelectionPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::MenuTable& table);
void BuildLevelSelectionPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::MenuTable& table);
// The optional screens, kept in the menu's other panels in this order (quick play 0, progress 1).
void BuildQuickPlayPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::MenuTable& table);
void BuildProgressPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::MenuTable& table);
// A button on the main panel that pays coins for a watched rewarded video.
void BuildWatchVideoButton(engine::SceneObject& mainPanel);
// The gun shop with one showcase model per gun.
GunSelection* BuildGunShopPanel(engine::SceneObject& canvas, GameMainMenu& menu, const menus::GunShopTable& shop,
                                const WeaponTable& weapons);
// The daily reward panel template the menu spawns.
const engine::Template& RegisterDailyRewardPanel(engine::Engine& engine, std::vector<menus::RewardDayRecord> days);

} // namespace content
