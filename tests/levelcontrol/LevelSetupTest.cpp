// Level set-up as the checkpoint game builds it: the mode container and the level inside it, the
// player at the level's start, the HUD, the time of day; then the consumables, the pickups and the
// auto-fire switch.
#include "CheckpointFixture.h"

#include "content/EnvironmentLight.h"
#include "levelcontrol/CheckpointPickup.h"
#include "levelcontrol/TimerUI.h"
#include "player/FPSPlayer.h"
#include "state/PrefKeys.h"

#include <glm/gtc/epsilon.hpp>

namespace {

using testing_support::CheckpointGame;

TEST_F(CheckpointGame, EachModeActivatesItsContainerAndTheLevelOfItsNumber) {
  struct Case {
    int mode, level, env;
  };
  for (const Case c : {Case{1, 1, 1}, Case{2, 3, 2}, Case{3, 2, 1}, Case{3, 3, 2}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", level " << c.level << ", env " << c.env);
    game.SetGrenades(2 - game.GetGrenades());
    GamePlayManager& manager = Start(c.mode, c.level, c.env);
    engine::Transform& container = manager.LevelContainer->transform;
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(container.GetChild(m)->object().activeSelf(), m == c.mode - 1) << "mode container " << m;
    ASSERT_TRUE(manager.LevelMg);
    engine::SceneObject& level = manager.LevelMg->object();
    EXPECT_EQ(level.transform.parent(), container.GetChild(c.mode - 1));
    EXPECT_EQ(level.name(), "L0" + std::to_string(c.level)) << "child n is level n";
    EXPECT_TRUE(level.activeInHierarchy());
    EXPECT_TRUE(Shown(manager.LevelMg->Checkpoints[0]));
    EXPECT_FALSE(Shown(manager.LevelMg->Checkpoints[1]));
    EXPECT_EQ(manager.LevelMg->TimeTarget, 60 + 5 * c.level);

    const glm::vec3 start{1.f + (c.mode - 1), 0, -5};
    EXPECT_TRUE(glm::all(glm::epsilonEqual(manager.Player->transform.position(), start, 0.05f)))
        << "the player starts at the level's start point";

    EXPECT_EQ(TextOf(manager.levelnotext), "LEVEL: " + std::to_string(c.level));
    EXPECT_EQ(TextOf(manager.EnemyTotalSpawn), "5") << "all of the level's enemies, in a bomb level too";
    EXPECT_EQ(TextOf(manager.grenade), "2");
    EXPECT_EQ(TextOf(manager.coins), std::to_string(game.GetCoins()));
    EXPECT_EQ(Shown(manager.timebar), c.mode == 3) << "the countdown belongs to mode 3";
    EXPECT_EQ(manager.timeui->enabled(), c.mode == 3);
    EXPECT_TRUE(Shown(manager.FPSController[0])) << "the controls are on";

    // The time of day: its own sun, at dusk the low one.
    std::vector<content::EnvironmentLight*> suns;
    engine.FindObjectsOfType(suns);
    ASSERT_EQ(suns.size(), 1u);
    EXPECT_EQ(suns[0]->atmosphere.sunElevation < 20, c.env == 2);
  }
}

TEST_F(CheckpointGame, TeamMatchPlacesThePlayerWithoutAContainer) {
  engine.scenes().Register("MatchPlay", [this](engine::SceneBuild& b) {
    GamePlayManager* manager = content::BuildCheckpointLevels(b.scene(), levels, Kinds()).manager;
    engine::SceneObject* spawn = b.scene().CreateObject("TDMSpawn");
    spawn->transform.SetPosition({30, 0, 30});
    manager->PlayerTransformTDM = spawn;
  });
  GamePlayManager& manager = Start(4, 1, 1, "MatchPlay");
  for (int m = 0; m < 3; ++m) EXPECT_FALSE(manager.LevelContainer->transform.GetChild(m)->object().activeSelf());
  EXPECT_FALSE(manager.LevelMg);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(manager.Player->transform.position(), glm::vec3(30, 0, 30), 0.05f)));
  EXPECT_TRUE(Shown(manager.FPSController[0]));
}

TEST_F(CheckpointGame, InjectionRestoresFullHealthAndShowsTheHealingAfterASecond) {
  game.SetInjection(2 - game.GetInjection());
  GamePlayManager& manager = Start(1, 2);
  FPSPlayer& player = *manager.Player->GetComponent<FPSPlayer>();
  player.hitPoints = 30;
  manager.UseHealth();
  EXPECT_EQ(player.hitPoints, 100);
  EXPECT_EQ(game.GetInjection(), 1);
  EXPECT_EQ(TextOf(manager.playertotalHealth), "1");
  EXPECT_FLOAT_EQ(manager.healthbar->fillAmount, 1);
  StepSeconds(0.9);
  EXPECT_FALSE(Shown(manager.healthEffect));
  StepSeconds(0.3);
  EXPECT_TRUE(Shown(manager.healthEffect)) << "the healing shows a second later";
  StepSeconds(1.4);
  EXPECT_FALSE(Shown(manager.healthEffect)) << "and goes 2.5 s after the use";

  game.DeductInjection(1);
  manager.UseHealth();
  EXPECT_TRUE(Shown(manager.healthinfo)) << "none left: the hint";
  EXPECT_EQ(game.GetInjection(), 0);
}

TEST_F(CheckpointGame, ADrinkUsesExactlyOneAndTopsHealthUpByTwenty) {
  struct Case {
    int drinks;
    float before, after;
  };
  for (const Case c : {Case{1, 50, 70}, Case{3, 90, 100}}) {
    SCOPED_TRACE(testing::Message() << c.drinks << " drinks, health " << c.before);
    game.SetDrink(c.drinks - game.GetDrink());
    GamePlayManager& manager = Start(1, 1);
    ASSERT_TRUE(manager.playerweapon) << "the drink is the inventory's action";
    FPSPlayer& player = *manager.Player->GetComponent<FPSPlayer>();
    player.hitPoints = c.before;
    manager.drinkbar->fillAmount = 0.2f;
    manager.UseDrink();
    EXPECT_EQ(game.GetDrink(), c.drinks - 1) << "one drink a use";
    EXPECT_EQ(TextOf(manager.playertotalDrink), std::to_string(c.drinks - 1));
    EXPECT_FLOAT_EQ(player.hitPoints, c.after);
    EXPECT_FLOAT_EQ(manager.drinkbar->fillAmount, 1);
    EXPECT_FLOAT_EQ(manager.healthbar->fillAmount, c.after / player.maximumHitPoints) << "the bar shows the health";
    manager.UseDrink();
    EXPECT_EQ(game.GetDrink(), c.drinks - 1) << "a second use while the first drink is taken takes none";
  }
  game.SetDrink(-game.GetDrink());
  GamePlayManager& manager = Start(1, 1);
  manager.UseDrink();
  EXPECT_TRUE(Shown(manager.drinkinfo));
  EXPECT_EQ(game.GetDrink(), 0) << "none used from an empty stock";
}

TEST_F(CheckpointGame, APickupIsTakenByThePlayerWalkingIntoIt) {
  const int injections = game.GetInjection(), drinks = game.GetDrink();
  GamePlayManager& manager = Start(1, 1); // the player starts on an injection
  StepSeconds(0.3);
  std::vector<CheckpointPickup*> left;
  manager.LevelMg->object().GetComponentsInChildren(left);
  ASSERT_EQ(left.size(), 1u) << "the injection is taken and gone";
  EXPECT_EQ(left[0]->kind, CheckpointPickup::Kind::Drink);
  EXPECT_EQ(game.GetInjection(), injections + 1);
  EXPECT_EQ(game.GetDrink(), drinks) << "the drink far off stays";
  EXPECT_EQ(TextOf(manager.playertotalHealth), std::to_string(injections + 1));
}

TEST_F(CheckpointGame, PickupsAddOneToTheStoreAndTheHud) {
  GamePlayManager& manager = Start(1, 1);
  const int injections = game.GetInjection(), drinks = game.GetDrink(), grenades = game.GetGrenades();
  manager.AddHealth();
  manager.AddDrink();
  manager.AddGrenade();
  EXPECT_EQ(game.GetInjection(), injections + 1);
  EXPECT_EQ(game.GetDrink(), drinks + 1);
  EXPECT_EQ(game.GetGrenades(), grenades + 1);
  EXPECT_EQ(TextOf(manager.playertotalHealth), std::to_string(injections + 1));
  EXPECT_EQ(TextOf(manager.drink), std::to_string(drinks + 1));
  EXPECT_EQ(TextOf(manager.grenade), std::to_string(grenades + 1));
}

TEST_F(CheckpointGame, AutoFireSwitchHidesTheFireButtonsAndIsStored) {
  prefs.WriteInt(PrefKeys::kAutoShot, 1);
  GamePlayManager& manager = Start(1, 1);
  ASSERT_FALSE(manager.shootingbtn.empty());
  EXPECT_FALSE(Shown(manager.shootingbtn[0])) << "auto fire on at the start";
  EXPECT_EQ(manager.btnAutoFireImage->sprite, manager.autoFireSprites[0]);
  EXPECT_TRUE(manager.autoShootEnabled);
  Tap(ButtonIn(manager.FPSController[0], "AutoFire"));
  EXPECT_EQ(prefs.ReadInt(PrefKeys::kAutoShot), 0);
  EXPECT_TRUE(Shown(manager.shootingbtn[0]));
  EXPECT_EQ(manager.btnAutoFireImage->sprite, manager.autoFireSprites[1]);
  EXPECT_FALSE(manager.autoShootEnabled);
  manager.AutoFiring();
  EXPECT_EQ(prefs.ReadInt(PrefKeys::kAutoShot), 1);
  EXPECT_FALSE(Shown(manager.shootingbtn[0]));
}

} // namespace
