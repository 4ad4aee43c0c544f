// The bot on the shipped levels, headless, as `--autoplay` runs it: it presses START, plays
// through the touch rig and wins every level of the two story episodes inside the level's time
// limit, with a fixed seed. One test per third of an episode keeps each well inside a CI budget.
#include "support/HeadlessEngine.h"

#include "bot/Autoplay.h"
#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/LevelRecords.h"
#include "platform/input/InputSystem.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <fmt/format.h>

#include <filesystem>

namespace {

struct LevelGroup {
  int mode, first, last;
};

std::string Name(const testing::TestParamInfo<LevelGroup>& info) {
  return fmt::format("Mode{}Levels{}To{}", info.param.mode, info.param.first, info.param.last);
}

class BotPlays : public testing_support::HeadlessEngine, public testing::WithParamInterface<LevelGroup> {
protected:
  static constexpr uint32_t kSeed = 1;
  GameManager& game = GameManager::Instance();

  BotPlays() {
    engine.random().Seed(kSeed);
    InstallGameSystems(engine, {}); // a memory store: every level from a fresh start
    content::RegisterScenes(engine, {.navCacheFolder = std::filesystem::temp_directory_path(), .autoplay = true});
  }

  // Plays one level to its result; the level's seconds on the countdown when it was decided.
  bot::Outcome Play(int mode, int level, float& secondsUsed) {
    game.currentMode = mode;
    game.currentLevelNumber = level;
    game.TDMMode = false;
    game.selectedWeapon = 1; // the pistol everyone starts with
    engine.random().Seed(kSeed + static_cast<uint32_t>(mode * 100 + level));
    EXPECT_TRUE(engine.LoadScene("GamePlay"));
    Step(2);
    const auto* bot = engine.FindObjectOfType<bot::Autoplay>();
    if (!bot) {
      ADD_FAILURE() << "no bot in the level";
      return bot::Outcome::Playing;
    }
    const GamePlayHandler& flow = *bot->flow;
    // The countdown runs only after START, and the result is decided at the latest when it ends.
    const double cap = engine.time().time + 30 + flow.totallTime;
    while (bot->outcome() == bot::Outcome::Playing && engine.time().time < cap) Step(30);
    secondsUsed = flow.totallTime - std::max(0.f, flow.CurrentTime);
    return bot->outcome();
  }
};

TEST_P(BotPlays, EveryLevelIsWonInsideItsTimeLimit) {
  const LevelGroup g = GetParam();
  const auto records = LoadLevelTable(g.mode);
  ASSERT_TRUE(records);
  for (int level = g.first; level <= g.last; ++level) {
    SCOPED_TRACE(testing::Message() << "mode " << g.mode << " level " << level);
    float used = 0;
    EXPECT_EQ(bot::OutcomeName(Play(g.mode, level, used)), "won");
    EXPECT_EQ(game.enemiesDied, game.totalEnemies);
    EXPECT_EQ(static_cast<size_t>(game.totalEnemies), records->Find(level)->enemies.size());
    EXPECT_LT(used, records->Find(level)->timeLimit);
  }
}

INSTANTIATE_TEST_SUITE_P(StoryLevels, BotPlays,
                         testing::Values(LevelGroup{1, 1, 8}, LevelGroup{1, 9, 16}, LevelGroup{1, 17, 24},
                                         LevelGroup{2, 1, 8}, LevelGroup{2, 9, 16}, LevelGroup{2, 17, 24}),
                         Name);
// A bomb level is won only by defusing its bomb once the enemies are down.
INSTANTIATE_TEST_SUITE_P(BombLevels, BotPlays,
                         testing::Values(LevelGroup{3, 1, 8}, LevelGroup{3, 9, 16}, LevelGroup{3, 17, 24}), Name);

} // namespace
