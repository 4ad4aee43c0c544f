// Team deathmatch: the match controller in the arena, its clock, the team scores and the result,
// the player's respawn behind the notice, and the mode's other panels — run as the game runs them.
#include "ModesFixture.h"

#include "behaviours/AutoCountDownTime.h"
#include "bot/Autoplay.h"
#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "modes/GamePlayHandlerTMD.h"
#include "modes/MatchSettings.h"
#include "modes/MultiplayerCustom.h"
#include "modes/TDMFinalScore.h"
#include "modes/TDMMODE_Loading.h"
#include "modes/TdmKillFeed.h"
#include "modes/TimerUI_TDM.h"
#include "services/ServicesSetup.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using testing_support::ModesScene;

// Compared with the text colour exactly, so a clock that is only close to red would not match.
constexpr glm::vec4 kRed{1, 0, 0, 1};

// Runs the match through its controller. Deaths and the end of time are fed in directly, so a
// result can be checked without waiting for the fighters to produce it.
class Match : public ModesScene {
protected:
  // Starts mode 4, level 1, with the team match flag on. Each call begins a new match with its
  // scores at zero, so a reference from an earlier call must not be used after the next one.
  GamePlayHandlerTMD& StartMatch() {
    Start(4, 1, true);
    GamePlayHandlerTMD* match = GamePlayHandlerTMD::instance.Get();
    EXPECT_NE(match, nullptr);
    return *match;
  }
  // Accepts any of the match's spawn points, so the tests do not depend on which one was chosen.
  // With an empty list it returns false.
  bool AtASpawnPoint(const GamePlayHandlerTMD& match) {
    for (const auto& point : match.PlayerTransformTDM)
      if (glm::distance(point->transform.position(), playerAt()) < 0.05f) return true;
    return false;
  }
  // Reports deaths as the fighters would. An enemy's death counts for the player's side and a
  // friend's death against it.
  static void Score(GamePlayHandlerTMD& match, int enemyDeaths, int friendDeaths) {
    for (int i = 0; i < enemyDeaths; ++i) match.TDMEnemyDeath();
    for (int i = 0; i < friendDeaths; ++i) match.TDMFriendDeath();
  }
  // Leaves the clock a hundredth of a second and lets the controller run it out, so the result
  // comes about by the same path as in a full match.
  void TimeUp(GamePlayHandlerTMD& match) {
    match.tDMTime = 0.01f;
    Step(2);
  }
};

TEST_F(Match, StartsWithThePlayerAtASpawnPointAndTheMatchObjectsOn) {
  GamePlayHandlerTMD& match = StartMatch();
  // Makes sure there are points to compare with before the player's position is checked against
  // them.
  ASSERT_GE(match.PlayerTransformTDM.size(), 6u) << "the arena's player spawn points";
  EXPECT_TRUE(AtASpawnPoint(match));
  for (const auto& o : match.ObjectToEnableTMD) EXPECT_TRUE(Shown(o)) << o->name();
  for (const auto& o : match.ObjectToDisableTMD) EXPECT_FALSE(Shown(o)) << o->name();
  // The match lasts 150 s, which is two minutes and thirty seconds, well above the thirty at which
  // the clock turns red.
  EXPECT_EQ(match.timertxt->text, "02 : 30");
  EXPECT_NE(match.timertxt->color, kRed);
}

TEST_F(Match, ClockTurnsRedUnderThirtySecondsStopsWhilePausedAndEndsOnce) {
  GamePlayHandlerTMD& match = StartMatch();
  // Half a second above the limit: the clock is not red yet, and the 0.6 s stepped below take it
  // to about 29.9, where it is.
  match.tDMTime = 30.5f;
  Step();
  EXPECT_EQ(match.timertxt->text, "00 : 30");
  EXPECT_NE(match.timertxt->color, kRed);
  StepSeconds(0.6);
  EXPECT_EQ(match.timertxt->color, kRed);
  // The pause goes through the mission flow, not the match controller, and the match clock has to
  // stop with it.
  game.gamePlayHandler()->Pause();
  const float paused = match.tDMTime;
  StepSeconds(2);
  EXPECT_EQ(match.tDMTime, paused);
  game.gamePlayHandler()->Resume();
  TimeUp(match);
  EXPECT_EQ(match.timertxt->text, "00 : 00");
  EXPECT_EQ(engine::AudioListener::volume(), 0.f);
  EXPECT_TRUE(Shown(match.levelCompleteTDM));
  EXPECT_TRUE(match.isCalled);
  // The controller switches itself off after the result, so its clock cannot reach zero a second
  // time.
  EXPECT_FALSE(match.enabled()) << "the match is over for good";
}

TEST_F(Match, TheSideThatKilledMoreWinsAtTimeUp) {
  struct Case {
    int enemyDeaths, friendDeaths;
    const char* banner;
  };
  // The first number is enemy deaths, so 11 to 12 means the player's side lost more fighters and
  // is defeated. Equal scores are a draw, also when nobody has fallen.
  for (const Case c : {Case{12, 12, "Draw"}, Case{11, 12, "Defeat"}, Case{13, 12, "Victory"}, Case{0, 0, "Draw"}}) {
    SCOPED_TRACE(testing::Message() << c.enemyDeaths << " to " << c.friendDeaths);
    GamePlayHandlerTMD& match = StartMatch();
    Score(match, c.enemyDeaths, c.friendDeaths);
    EXPECT_EQ(match.TDMEnemyDeathText->text, std::to_string(c.enemyDeaths == 0 ? 0 : c.enemyDeaths));
    EXPECT_EQ(match.TDMFriendDeathText->text, std::to_string(c.friendDeaths));
    TimeUp(match);
    // The expected word is the banner object's own name, so the loop checks that the right banner
    // shows and also that the other two do not.
    for (const auto* banner : {&match.levelCompleteTDMDraw, &match.levelCompleteTDMWin, &match.levelCompleteTDMLose})
      EXPECT_EQ(Shown(*banner), (*banner)->name() == c.banner) << (*banner)->name();
    EXPECT_EQ(match.levelCompleteTDMEnemyText->text, std::to_string(c.enemyDeaths));
    EXPECT_EQ(match.levelCompleteTDMFriendText->text, std::to_string(c.friendDeaths));
    // A late death changes the running score, not the result shown.
    match.TDMFriendDeath();
    Step();
    for (const auto* banner : {&match.levelCompleteTDMDraw, &match.levelCompleteTDMWin, &match.levelCompleteTDMLose})
      EXPECT_EQ(Shown(*banner), (*banner)->name() == c.banner) << (*banner)->name();
  }
}

TEST_F(Match, ThePlayerFallsAndComesBackAtASpawnPointBehindTheNotice) {
  GamePlayHandlerTMD& match = StartMatch();
  // Without this move the player could still be standing on the first spawn point, and the later
  // check for a respawn would pass with no respawn at all.
  Teleport(playerAt() + glm::vec3(0, 0, 20)); // off every spawn point
  ASSERT_FALSE(AtASpawnPoint(match));
  FPSPlayer& p = player();
  // The damage exceeds the hit points by 50, so the hit kills whatever health the player has.
  p.ApplyDamage(p.hitPoints + 50, nullptr, false);
  Step();
  ASSERT_TRUE(Shown(match.reSpawningPopUpTMD));
  auto* countdown = match.reSpawningPopUpTMD->GetComponent<AutoCountDownTime>();
  EXPECT_EQ(countdown->countDownTxt->text, "03");
  // After 1.6 of the 3 seconds the notice reads 01 and the player has not been moved. The 1.5 s
  // stepped next make 3.1 in all, just past the respawn.
  StepSeconds(1.6);
  EXPECT_EQ(countdown->countDownTxt->text, "01");
  EXPECT_FALSE(AtASpawnPoint(match));
  StepSeconds(1.5);
  EXPECT_TRUE(AtASpawnPoint(match));
  // The respawn restores full health as well as the position.
  EXPECT_EQ(p.hitPoints, p.maximumHitPoints);
  EXPECT_FALSE(Shown(match.reSpawningPopUpTMD)) << "the notice goes with the respawn";
  EXPECT_FALSE(game.IsPlayerDie) << "a match never fails on the player's death";
  EXPECT_EQ(match.TDMFriendDeathCount, 0) << "the player's death is no score of the match";
}

TEST_F(Match, ANoticeThatCountsLongerStillGoesWithTheRespawn) {
  GamePlayHandlerTMD& match = StartMatch();
  auto* countdown = match.reSpawningPopUpTMD->GetComponent<AutoCountDownTime>();
  // The notice now counts from 5 while the respawn still comes after about 3 s. At 3.1 s the
  // notice would have almost two seconds to go, so the respawn itself has to close it.
  countdown->counterTime = 5; // a scene with the component's own default
  FPSPlayer& p = player();
  p.ApplyDamage(p.hitPoints + 50, nullptr, false);
  Step();
  EXPECT_EQ(countdown->countDownTxt->text, "05");
  StepSeconds(3.1);
  EXPECT_EQ(p.hitPoints, p.maximumHitPoints);
  EXPECT_FALSE(Shown(match.reSpawningPopUpTMD));
}

TEST_F(Match, OutsideAMatchTheControllerTakesItsObjectsAndItselfAway) {
  // Set before the controller is activated, so that it comes alive outside a match.
  game.TDMMode = false;
  engine::SceneObject* hud = Make("MatchHud");
  // Not listed with the controller, so it must survive. It shows that the controller removes its
  // own objects and not everything around it.
  engine::SceneObject* other = Make("Other");
  engine::SceneObject* controller = Make("Controller");
  controller->SetActive(false); // filled in before it is created, as a scene is
  auto* match = controller->AddComponent<GamePlayHandlerTMD>();
  match->ObjectToEnableTMD.emplace_back(hud);
  match->tDMTime = 150;
  controller->SetActive(true);
  // These references turn empty once their object is destroyed. The plain pointers would be left
  // dangling and could not be tested afterwards.
  engine::Ref<GamePlayHandlerTMD> ref(match);
  engine::Ref<engine::SceneObject> hudRef(hud), otherRef(other);
  Step(2);
  EXPECT_FALSE(hudRef);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(otherRef);
}

// Covers the separate TimerUI_TDM clock, which unlike the match controller's clock does not stop
// with the game.
TEST_F(Match, LevelControllerClockRunsThroughPausesAndLosesOnce) {
  auto* timer = Make("Clock")->AddComponent<TimerUI_TDM>();
  auto* text = timer->object().AddComponent<engine::Text>();
  timer->timertxt = text;
  int lost = 0;
  timer->onTimeUp.Add([&] { ++lost; });
  Step();
  // One step takes exactly one frame off the starting 150 s.
  EXPECT_EQ(timer->myTime, 150 - testing_support::kFrame);
  EXPECT_EQ(text->text, "02 : 30");
  // The game is marked as stopped, and the clock must run down all the same.
  game.GameStoped = true;
  timer->myTime = 0.5f;
  // Goes about half a second beyond zero, so a callback fired on each frame after the end would
  // raise the count above one.
  StepSeconds(1);
  EXPECT_EQ(text->text, "00 : 00");
  EXPECT_EQ(text->color, kRed);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(TimerUI_TDM::instance.Get(), timer);
  // A second clock must not take over the shared instance that the first one has set.
  Make("Second")->AddComponent<TimerUI_TDM>();
  Step();
  EXPECT_EQ(TimerUI_TDM::instance.Get(), timer) << "the first one stays";
}

TEST_F(Match, FinalScorePanelShowsTheSceneValues) {
  struct Case {
    int enemykilled, friendkilled;
    const char* shown;
  };
  // Here the side with the larger number wins: 2 enemykilled to 5 friendkilled is a victory. In
  // the match controller the counts are deaths, so a larger friend count there means defeat.
  for (const Case c : {Case{3, 3, "Draw"}, Case{2, 5, "victory"}, Case{5, 2, "Loser"}}) {
    SCOPED_TRACE(c.shown);
    engine::SceneObject* panel = Make("FinalScore");
    // The panel stays off until its banners, texts and numbers are filled in, so the component
    // finds them in place when it is switched on below.
    panel->SetActive(false);
    auto* score = panel->AddComponent<TDMFinalScore>();
    // Each pair joins the address of a field with the name of its banner object. The checks below
    // compare those names with the expected word, so the spelling has to match, including the
    // small v in victory.
    for (auto [field, name] :
         {std::pair{&score->victory, "victory"}, {&score->Loser, "Loser"}, {&score->Draw, "Draw"}}) {
      *field = panel->CreateChild(name);
      (*field)->SetActive(false);
    }
    score->enemyscore = panel->CreateChild("Enemy")->AddComponent<engine::Text>();
    score->friendscore = panel->CreateChild("Friend")->AddComponent<engine::Text>();
    score->enemykilled = c.enemykilled;
    score->friendkilled = c.friendkilled;
    panel->SetActive(true);
    Step();
    for (const auto* banner : {&score->victory, &score->Loser, &score->Draw})
      EXPECT_EQ(Shown(*banner), (*banner)->name() == c.shown) << (*banner)->name();
    // The panel writes a space before each number, and the comparison includes it.
    EXPECT_EQ(score->enemyscore->text, " " + std::to_string(c.enemykilled));
    EXPECT_EQ(score->friendscore->text, " " + std::to_string(c.friendkilled));
  }
}

TEST_F(Match, AgainLoadsTheMatchAnewBehindItsOwnBar) {
  StartMatch();
  // The panel is inactive during play, so the search has to include inactive objects.
  auto* loading = engine.FindObjectOfType<TDMMODE_Loading>(true);
  ASSERT_NE(loading, nullptr);
  // The old controller goes with its scene, so its id is kept for the comparison instead of a
  // pointer to it.
  const engine::ObjectId before = GamePlayHandlerTMD::instance->Id();
  // Switching the panel on is what starts the load; asyncLevelLoad is set by the time this call
  // returns.
  loading->object().SetActive(true);
  const std::shared_ptr<engine::SceneLoad> load = loading->asyncLevelLoad; // the panel goes with its scene
  ASSERT_NE(load, nullptr);
  EXPECT_TRUE(Shown(loading->LoadingDailog));
  // The limit of 600 frames turns a load that does not finish into a failed check instead of an
  // endless loop.
  for (int frame = 0; frame < 600 && !load->isDone(); ++frame) Step();
  EXPECT_TRUE(load->isDone());
  Step(2);
  ASSERT_TRUE(GamePlayHandlerTMD::instance);
  EXPECT_NE(GamePlayHandlerTMD::instance->Id(), before) << "a new match";
}

TEST_F(Match, KillFeedShowsTheNewestKillsOnTopAndLetsThemGo) {
  StartMatch();
  auto* feed = engine.FindObjectOfType<TdmKillFeed>();
  ASSERT_NE(feed, nullptr);
  const size_t rows = feed->rows.size();
  // Reports one kill more than there are rows, and the line after adds another. With 4 rows, Bravo
  // 0 to 4 and then the fall are reported, leaving the fall, Bravo 4, Bravo 3 and Bravo 2, newest
  // first.
  for (size_t i = 0; i <= rows; ++i) feed->Report("Bravo " + std::to_string(i), "Raider " + std::to_string(i), true);
  // An empty killer name makes the line say that the victim fell, with no arrow.
  feed->Report("", "You", false);
  EXPECT_EQ(feed->line(0), "You fell");
  EXPECT_EQ(feed->rows[0]->text, "You fell");
  EXPECT_EQ(feed->line(1), "Bravo " + std::to_string(rows) + "  >  Raider " + std::to_string(rows));
  EXPECT_NE(feed->rows[0]->color, feed->rows[1]->color) << "coloured by the killer's team";
  EXPECT_EQ(feed->line(rows), "") << "at most one line a row";
  // All lines were reported at the same moment, so one wait of just over a line's lifetime clears
  // the whole feed.
  StepSeconds(feed->lineTime + 0.1);
  EXPECT_EQ(feed->line(0), "");
  EXPECT_EQ(feed->rows[0]->text, "");
}

TEST(MatchSettings, ShippedMatchIsEightAgainstEightAndBadDataIsNamed) {
  const auto shipped = LoadMatchSettings();
  ASSERT_TRUE(shipped) << testing::PrintToString(shipped.problems);
  // The player is not in the friends list, so one is added to reach eight a side.
  EXPECT_EQ(shipped->friends.size() + 1, 8u) << "the player and seven friends";
  EXPECT_EQ(shipped->enemies.size(), 8u);
  // Three of the seven friends are set to follow the player; the fight test below finds the same
  // three in the arena.
  EXPECT_EQ(std::ranges::count_if(shipped->friends, [](const MatchFighter& f) { return f.followPlayer; }), 3);

  // The text is valid JSON, but its settings hold three faults: the match time, the misspelt
  // folowPlayer key and the empty enemies list. The misspelling has to stay, because the expected
  // problems name it.
  engine::data::Document bad = engine::data::Document::Parse(
      R"({"arena": "arena", "matchTime": 5, "respawnNotice": 3, "friendKind": "a", "enemyKind": "b",
          "friends": [{"name": "F", "path": "p", "folowPlayer": true}], "enemies": []})",
      "tdm.json");
  const auto result = LoadMatchSettings(bad);
  EXPECT_FALSE(result);
  // The problems are joined into one string, so the test asks that all three are reported together
  // but does not fix their order or full wording.
  const std::string all = testing::PrintToString(result.problems);
  for (const char* expected : {"matchTime", "folowPlayer", "enemies: no fighters"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected << " in " << all;
}

} // namespace

namespace {

using testing_support::ModesScene;

class MatchFighters : public ModesScene {};

TEST_F(MatchFighters, EightAgainstEightFightOnlyTheOtherSide) {
  Start(4, 1, true);
  std::vector<MultiplayerCustom*> fighters;
  engine.FindObjectsOfType(fighters);
  // Seven friends and eight enemies make 15. The player is not a MultiplayerCustom and so is not
  // counted.
  ASSERT_EQ(fighters.size(), 15u) << "seven friends and eight enemies beside the player";
  int friends = 0, followers = 0;
  for (const MultiplayerCustom* f : fighters) {
    const auto* ai = f->object().GetComponent<enemies::AI>();
    ASSERT_NE(ai, nullptr);
    // Friends belong to faction 1 and enemies to faction 2. The target checks below rely on these
    // numbers to tell the sides apart.
    EXPECT_EQ(ai->factionNum, f->IsFriend ? 1 : 2) << f->object().name();
    EXPECT_TRUE(ai->waypointGroup) << f->object().name();
    friends += f->IsFriend ? 1 : 0;
    followers += ai->followPlayer ? 1 : 0;
  }
  EXPECT_EQ(friends, 7);
  EXPECT_EQ(followers, 3);
  GamePlayHandlerTMD& match = *GamePlayHandlerTMD::instance;
  // Counts the frames in which a fighter had a target. If it stayed at zero, the checks inside the
  // loop would have passed without testing anything.
  int targeted = 0;
  // 2400 frames, with every fighter's target looked at after each one, so even a wrong target held
  // for a single frame is caught.
  for (int frame = 0; frame < 60 * 40; ++frame) {
    Step();
    for (const MultiplayerCustom* f : fighters) {
      const auto* ai = f->object().GetComponent<enemies::AI>();
      if (!ai->target) continue;
      ++targeted;
      // The target can be a part of a fighter, so the search goes up through its parents. If it
      // finds no AI, the target may be the player, whom enemies may aim at but friends may not.
      const auto* other = ai->target->GetComponentInParent<enemies::AI>();
      if (other) {
        EXPECT_NE(other->factionNum, ai->factionNum) << f->object().name() << " aims at " << other->object().name();
      } else if (f->IsFriend) {
        EXPECT_FALSE(ai->target->GetComponentInParent<FPSPlayer>()) << f->object().name() << " aims at the player";
      }
    }
  }
  EXPECT_GT(targeted, 0) << "they met";
  // Either side's losses will do, because this test asks that the fight happens and not who wins
  // it.
  EXPECT_GT(match.TDMEnemyDeathCount + match.TDMFriendDeathCount, 0) << "and some fell";
}

// The kill feed names whoever stood where the fatal shot came from: the player, a fighter of
// the roster, or nobody.
TEST_F(MatchFighters, TheFeedNamesWhoStoodWhereTheFatalShotCameFrom) {
  Start(4, 1, true);
  StepSeconds(1);
  std::vector<MultiplayerCustom*> fighters;
  engine.FindObjectsOfType(fighters);
  // Picks the first fighter of the side asked for. The result is used directly, so that side must
  // have at least one fighter, as the roster has on both.
  const auto first = [&](bool friends) {
    return *std::ranges::find_if(fighters, [&](const MultiplayerCustom* f) { return f->IsFriend == friends; });
  };
  const MultiplayerCustom& victim = *first(false);
  const MultiplayerCustom& mate = *first(true);
  auto* damage = victim.object().GetComponent<enemies::CharacterDamage>();
  auto* feed = engine.FindObjectOfType<TdmKillFeed>();
  ASSERT_TRUE(damage && feed);
  // Kept as a string because each expected line below is built from it.
  const std::string name(victim.object().name());
  struct Case {
    const char* who;
    // A function and not a stored position, because the player and the fighters can move in the
    // step between two cases. The place is read at the moment of the shot.
    std::function<glm::vec3()> from;
    std::string line;
  };
  const Case cases[] = {
      {"the player", [&] { return playerAt(); }, "You  >  " + name},
      {"a team mate", [&] { return mate.transform().position(); }, std::string(mate.object().name()) + "  >  " + name},
      {"nobody near", [] { return glm::vec3(500, 0, 500); }, name + " fell"},
  };
  for (const Case& c : cases) {
    // One more than the remaining hit points makes the shot fatal each time, on the same victim.
    // Only the place it came from changes between cases, so that alone decides the name in the
    // feed.
    damage->ApplyDamage(damage->hitPoints + 1, {0, 0, 1}, c.from(), nullptr, false, false, {}, nullptr, 0);
    // Read before the next step, so the line has to be written during the damage call itself.
    EXPECT_EQ(feed->line(0), c.line) << c.who;
    Step();
  }
}

} // namespace

namespace {

// The bot plays a whole match headless with a fixed seed, as `--autoplay --mode 4` does: it fights
// the enemy team until the clock runs out, and the result panel shows who won.
class MatchBot : public testing_support::HeadlessEngine {
protected:
  GameManager& game = GameManager::Instance();
  // The systems are installed and the scenes registered here, before the test loads one. The
  // autoplay option puts the bot into the gameplay scene, and the seed is set first so that all
  // later random choices start from it.
  MatchBot() {
    engine.random().Seed(4);
    InstallGameSystems(engine, {});
    content::RegisterScenes(engine, {.navCacheFolder = std::filesystem::temp_directory_path(), .autoplay = true});
  }
};

TEST_F(MatchBot, FightsAWholeMatchToItsResult) {
  // Mode, level and team match flag are set before the scene loads, because the scene is built
  // from them.
  game.currentMode = 4;
  game.currentLevelNumber = 1;
  game.TDMMode = true;
  ASSERT_TRUE(engine.LoadScene("GamePlay"));
  Step(2);
  const auto* bot = engine.FindObjectOfType<bot::Autoplay>();
  ASSERT_NE(bot, nullptr);
  GamePlayHandlerTMD& match = *GamePlayHandlerTMD::instance;
  // Noted before the match runs, since this field is the clock itself and counts down to zero.
  const float matchTime = match.tDMTime;
  int botHits = 0;
  float lastHit = -1;
  // Ends with the bot's outcome, or ten seconds after the match should be over, so a match that
  // gets stuck fails the checks below instead of running on.
  while (bot->outcome() == bot::Outcome::Playing && engine.time().time < matchTime + 10) {
    // The hit marker is looked at once every 30 frames, so several hits within one such stretch
    // count as one. The number shows that the bot hit something, not how often.
    Step(30);
    // Every hit of the player's own weapons stamps the hit marker's time.
    if (const FPSPlayer* p = bot->flow->fPSComponent.Get(); p && p->hitTime != lastHit) {
      lastHit = p->hitTime;
      ++botHits;
    }
  }
  EXPECT_NE(bot::OutcomeName(bot->outcome()), "playing") << "the match ended";
  EXPECT_TRUE(match.isCalled);
  EXPECT_EQ(match.timertxt->text, "00 : 00");
  EXPECT_TRUE(match.levelCompleteTDM->activeSelf());
  EXPECT_GT(match.TDMEnemyDeathCount, 0) << "the blue team scored";
  EXPECT_GT(botHits, 0) << "the bot fought";
  // The expected result comes from the final counts, so the test holds for any course of the
  // match: 9 enemy deaths to 7 friend deaths must be won, 7 to 9 lost, and 8 to 8 a draw.
  const char* expected = match.TDMEnemyDeathCount > match.TDMFriendDeathCount   ? "won"
                         : match.TDMEnemyDeathCount < match.TDMFriendDeathCount ? "lost"
                                                                                : "draw";
  EXPECT_EQ(bot::OutcomeName(bot->outcome()), expected);
}

} // namespace
