// The mission flow's rules as data: the shipped tables, the countdown each level record sets, the
// award and rate-us levels taken from the files, and a bad file refusing the gameplay scene.
#include "MissionFlowFixture.h"

#include "levelflow/GunUnlokHelper.h"
#include "levelflow/LevelRecords.h"
#include "levelflow/MissionFlowData.h"
#include "menus/AsynLoadingScreen.h"
#include "platform/data/Assets.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using testing_support::MissionFlow;

// Checks the mission rules kept in data files, first as shipped and then after deliberate changes.
// The first tests load the shipped tables directly and through the gameplay scene. The later ones
// work on a temporary copy of the assets, spoil or rewrite a file there and load the scene again,
// so the outcome shows what the game makes of that file. A refused load must report its exact
// lines and leave the running scene and its flow in place.
TEST(MissionData, TheShippedTablesHoldTheDesignedRules) {
  const struct {
    int mode;
    float base, perLevel; // time limit of level n: base + perLevel * n
  } curves[] = {{1, 150, 10}, {2, 160, 10}, {3, 180, 8}};
  for (const auto& c : curves) {
    SCOPED_TRACE(LevelFileName(c.mode));
    const auto table = LoadLevelTable(c.mode);
    ASSERT_TRUE(table) << testing::PrintToString(table.problems);
    ASSERT_EQ(table->levels.size(), 24u);
    // In mode 3, for example, level 24 must have 180 + 8 * 24 = 372 seconds.
    for (const LevelRecord& level : table->levels)
      EXPECT_EQ(level.timeLimit, c.base + c.perLevel * static_cast<float>(level.level)) << "level " << level.level;
  }
  const auto awards = LoadGunAwards();
  ASSERT_TRUE(awards) << testing::PrintToString(awards.problems);
  std::vector<std::tuple<int, int, std::string>> levelAndGun;
  // Cuts each award down to level, weapon number and name, so one comparison covers the values,
  // their order and the absence of further awards.
  for (const GunAward& a : *awards) levelAndGun.emplace_back(a.level, a.weapon, a.name);
  EXPECT_THAT(levelAndGun,
              testing::ElementsAre(std::tuple{1, 3, "Carbine"}, std::tuple{3, 4, "Smg"}, std::tuple{5, 6, "ShotGUn"}));
  const auto flow = LoadMissionFlowSettings();
  ASSERT_TRUE(flow) << testing::PrintToString(flow.problems);
  EXPECT_THAT(flow->rateUsLevels, testing::ElementsAre(2, 6, 10));
  EXPECT_EQ(flow->gameWinCoins, 200);
  EXPECT_EQ(flow->gameTotallLevels, 24);
}

TEST_F(MissionFlow, TheChosenLevelsRecordSetsTheCountdown) {
  const struct {
    int mode, level;
    // These follow from the curves above: 150 + 10 * 1, 160 + 10 * 5 and 180 + 8 * 24.
    float seconds;
  } cases[] = {{1, 1, 160}, {2, 5, 210}, {3, 24, 372}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
    GamePlayHandler& flow = Start(c.mode, c.level);
    EXPECT_EQ(flow.totallTime, c.seconds);
    // Start runs the first frame but does not press the start button, so the countdown still
    // stands at its full length.
    EXPECT_EQ(flow.CurrentTime, c.seconds);
    EXPECT_EQ(flow.GameFailDelay, 3) << "the scene values come from gameplay.json";
  }
}

// A copy of the shipped assets that a test may change; the run reads it until the test ends.
class MissionDataFiles : public MissionFlow {
protected:
  testing_support::TempFolder copy;
  // The location in use before the switch, as returned by UseAssets. It is the clean source for
  // each fresh copy and what the destructor puts back.
  engine::AssetLocation shipped;

  MissionDataFiles() {
    // The base class has already set up the game from the shipped assets by now, so a test's
    // changes affect only what is loaded later. canonical gives an absolute path with links
    // resolved and throws if the folder does not exist.
    fs::copy(fs::canonical(engine::Assets().folder), copy.path(), fs::copy_options::recursive);
    shipped = engine::UseAssets({copy.path(), {}});
  }
  // The destructor's body runs before the members are destroyed, so the engine is off the copied
  // folder before `copy` goes away.
  ~MissionDataFiles() override { engine::UseAssets(shipped); }

  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is written out before the next load reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(copy.path() / name) << text; }
  // Changes only the first occurrence. If the text is not found the test fails, so a reworded
  // shipped file cannot quietly turn a spoiled case into an unspoiled one. The assertion leaves
  // only this helper, and the calling test goes on.
  void Replace(const std::string& name, const std::string& from, const std::string& to) {
    std::ifstream in(copy.path() / name);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    Write(name, s.replace(at, from.size(), to));
  }
  // Drops the first line that contains the text and keeps the others, which removes a level
  // cleanly only while its record has a line to itself.
  void RemoveLine(const std::string& name, const std::string& holding) {
    std::ifstream in(copy.path() / name);
    std::string kept, line;
    bool removed = false;
    while (std::getline(in, line))
      if (!removed && line.find(holding) != std::string::npos)
        removed = true;
      else
        kept += line + "\n";
    ASSERT_TRUE(removed) << holding;
    in.close();
    Write(name, kept);
  }
  // Loads the gameplay scene for a level the way the menus do; false when it was refused.
  bool Load(int mode, int level) {
    game.currentMode = mode;
    game.currentLevelNumber = level;
    const bool loaded = engine.LoadScene("GamePlay");
    // An accepted load switches scenes in this frame. After a refusal the step gives a wrong
    // switch the chance to show itself.
    Step();
    return loaded;
  }
};

TEST_F(MissionDataFiles, ABadFileRefusesTheGameplaySceneWithItsLines) {
  const struct {
    const char* what;
    // Run inside the loop, after the folder has been restored, and not while the table is being
    // built.
    std::function<void()> spoil;
    int mode, level;
    // The complete list, in order. One slip can give two lines: the misspelt time limit is both a
    // missing field and an unknown one, and renumbering level 2 to 1 makes a duplicate and a gap.
    // Several cases ask for level 1 while the fault lies in another record, so the whole file is
    // checked and not just the chosen level.
    std::vector<std::string> refusal;
  } cases[] = {
      {"a misspelt time limit",
       [&] { Replace("levels/mode1.json", R"("level": 3, "timeLimit": 180)", R"("level": 3, "timeLimt": 180)"); },
       1,
       1,
       {"levels/mode1.json: levels[level=3]: timeLimit: missing",
        "levels/mode1.json: levels[level=3]: timeLimt: unknown field (did you mean timeLimit?)"}},
      {"a level left out",
       [&] { RemoveLine("levels/mode2.json", R"({"level": 7,)"); },
       2,
       1,
       {"levels/mode2.json: (top level): levels: no record for level 7"}},
      {"a level given twice",
       [&] { Replace("levels/mode3.json", R"({"level": 2, "timeLimit": 196)", R"({"level": 1, "timeLimit": 196)"); },
       3,
       1,
       {"levels/mode3.json: levels[level=1]: level: 1 is given twice (levels[0] and levels[1])",
        "levels/mode3.json: (top level): levels: no record for level 2"}},
      {"a chosen level with no record",
       [] {},
       1,
       30,
       {"levels/mode1.json: (top level): levels: no record for level 30"}},
      {"fewer records than the mission goes on to",
       [&] { Replace("gameplay.json", R"("gameTotallLevels": 24)", R"("gameTotallLevels": 30)"); },
       2,
       4,
       {"levels/mode2.json: (top level): levels: 24 records, but gameplay.json missionFlow.gameTotallLevels is 30"}},
      {"an award of a gun that does not exist",
       [&] { Replace("shop.json", R"("weapon": "Smg")", R"("weapon": "Smgg")"); },
       1,
       1,
       {"shop.json: gunAwards[level=3]: weapon: expected one of Unarm, Pistol, Thumber, Carbine, Smg, Smg2, ShotGUn, "
        "Shotgun2, SCRifle, AmrRifle, HMG, Blaster, M64C, CQ16, Slugger, PDR, QK, Sniper, MiniGun, got \"Smgg\""}},
      {"a file that is no JSON",
       [&] { Write("gameplay.json", "{ \"missionFlow\": {\n  \"gameWinCoins\": 200,\n"); },
       4,
       1,
       {"gameplay.json: not valid JSON at line 3, column 1: syntax error while parsing object key - unexpected end of "
        "input; expected string literal"}},
  };
  const std::string running = engine.activeScene().name();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an unspoiled copy, so that faults do not pile up from one case to the
    // next.
    fs::remove_all(copy.path());
    fs::copy(fs::canonical(shipped.folder), copy.path(), fs::copy_options::recursive);
    c.spoil();
    EXPECT_FALSE(Load(c.mode, c.level));
    EXPECT_EQ(engine.lastRefusal(), c.refusal);
    EXPECT_EQ(game.gamePlayHandler(), nullptr) << "no half-built level";
    EXPECT_EQ(engine.activeScene().name(), running) << "the scene that ran before it stays";
  }
  fs::remove_all(copy.path());
  fs::copy(fs::canonical(shipped.folder), copy.path(), fs::copy_options::recursive);
  // The same engine that refused every case above must still be able to load, so a refusal may
  // leave nothing behind that blocks a later one.
  EXPECT_TRUE(Load(1, 1)) << "mended, it builds";
  EXPECT_NE(game.gamePlayHandler(), nullptr);
}

TEST_F(MissionDataFiles, AwardAndRateUsLevelsAreTheFilesOwn) {
  Write("shop.json", R"({"gunAwards": [{"level": 2, "weapon": "Smg2", "image": "award_smg2"}]})");
  Replace("gameplay.json", R"("rateUsLevels": [2, 6, 10])", R"("rateUsLevels": [4])");
  game.SetLevelNumberUnlockForSelectedChapter(1, 10);
  struct Case {
    int level;
    bool award, rateUs;
  };
  // Levels 1 and 6 have an award and a rate-us panel in the shipped files, and level 2 is a
  // shipped rate-us level. With the rewritten files 1 and 6 must end plainly and 2 must show only
  // its award, which a list fixed in code would get wrong.
  for (const Case c : {Case{2, true, false}, Case{1, false, false}, Case{4, false, true}, Case{6, false, false}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    GamePlayHandler& flow = Play(1, c.level, 1);
    flow.UpdateKillStatus();
    StepSeconds(flow.GameCompleteDelay * 1.5 + 0.1);
    EXPECT_EQ(Shown(flow.LevelCompleteGunUnlockPanel), c.award);
    EXPECT_EQ(Shown(flow.rateUsPanel), c.rateUs);
    EXPECT_EQ(Shown(flow.LevelComplete), !c.award && !c.rateUs);
  }
  EXPECT_EQ(game.GetGunUnlock("5"), 1) << "Smg2, weapon 5, awarded on level 2";
}

TEST_F(MissionDataFiles, GoingOnToALevelWithBadDataSaysWhyAndKeepsThePlayerWhereHeWas) {
  GamePlayHandler& flow = Play(1, 5, 1);
  // Level 5 is already running from the good file, so the bad time limit is met only when the next
  // level is loaded. The value -1 lies outside the allowed 1 to 3600.
  Replace("levels/mode1.json", R"({"level": 6, "timeLimit": 210)", R"({"level": 6, "timeLimit": -1)");
  flow.Next(); // the loading screen loads level 6 in the background
  StepSeconds(1);
  EXPECT_THAT(engine.lastRefusal(), testing::ElementsAre("levels/mode1.json: levels[level=6]: timeLimit: expected a "
                                                         "number from 1 to 3600, got -1"));
  auto* loader = flow.LoadingScreen->GetComponent<AsynLoadingScreen>();
  ASSERT_TRUE(Shown(flow.LoadingScreen));
  EXPECT_THAT(loader->LoadingPercentageText->text,
              testing::StartsWith("Cannot load: levels/mode1.json: levels[level=6]"));
  // The message is up after the first second, and within these four more the loading screen must
  // close by itself.
  StepSeconds(4);
  EXPECT_FALSE(Shown(flow.LoadingScreen)) << "the screen is given back";
  // Compares addresses, so a level 5 that had been rebuilt would not pass for the one the player
  // was in.
  EXPECT_EQ(game.gamePlayHandler(), &flow) << "the level the player was in still runs";
}

} // namespace
