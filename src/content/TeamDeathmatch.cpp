/*
 * Sets up a team deathmatch during a scene build. The settings and the arena's data are checked
 * first, so a refusal comes before any of the match is built. Then follow the arena, the
 * navigation mesh, the player, the match controller with its HUD and panels, the fighters and, if
 * asked for, the bot. TeamDeathmatchScene carries the controller, the fighters' holder and the
 * kill feed from the step that makes them to those that use them. The HUD, panels and fighters are
 * built switched off and listed on the controller.
 */
#include "content/TeamDeathmatch.h"

#include "behaviours/AutoCountDownTime.h"
#include "bot/Autoplay.h"
#include "content/EnemyScene.h"
#include "content/EnvironmentBuilder.h"
#include "content/PlayerControls.h"
#include "content/PlayerRig.h"
#include "content/SoldierBody.h"
#include "content/UiKit.h"
#include "enemies/AI.h"
#include "enemies/EnemyRoster.h"
#include "enemies/EnemySpawn.h"
#include "levelflow/GamePlayHandler.h"
#include "modes/GamePlayHandlerTMD.h"
#include "modes/MultiplayerCustom.h"
#include "modes/TDMMODE_Loading.h"
#include "modes/TdmKillFeed.h"
#include "platform/core/Engine.h"
#include "platform/kit/WaypointPath.h"
#include "player/FPSPlayer.h"

#include <algorithm>
#include <fmt/format.h>

namespace content {

namespace {
using ui::Box;
using ui::Label;
using ui::Panel;

constexpr glm::vec2 kTop{0.5f, 1.f}, kCentre{0.5f, 0.5f}, kTopRight{1.f, 1.f};
constexpr glm::vec4 kDim{0, 0, 0, 0.7f}, kPlate{0, 0, 0, 0.45f};
constexpr glm::vec4 kOurs{0.55f, 0.8f, 1.f, 1.f}, kTheirs{1.f, 0.4f, 0.35f, 1.f};

// Returns its argument, so an object can be created, switched off and stored in one expression.
engine::SceneObject* Hidden(engine::SceneObject* o) {
  o->SetActive(false);
  return o;
}

// The points of the arena's spawn group `name` ("PlayerSpawn", ...), in order.
std::vector<engine::Ref<engine::SceneObject>> SpawnPoints(engine::SceneObject& arena, std::string_view name) {
  std::vector<engine::Ref<engine::SceneObject>> points;
  std::vector<engine::Transform*> stack{&arena.transform};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    if (t->object().name() == name) points.emplace_back(&t->object());
    // Children are pushed last to first because the stack hands back the newest: A, B, C go on as
    // C, B, A and A comes off first. This keeps the points in hierarchy order, which SpawnFighters
    // uses to share them out.
    for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
  }
  return points;
}

// A team's score: its name over the kills it made.
engine::Text* TeamScore(engine::SceneObject& hud, const char* name, const char* team, float x, glm::vec4 colour) {
  engine::SceneObject* plate = Box(hud, name, kTop, {x, -52}, {150, 72}, kPlate);
  engine::Text* caption = Label(*plate, "Team", team, kTop, {0, -14}, {150, 24}, 18);
  caption->color = colour;
  engine::Text* score = Label(*plate, "Score", "0", kCentre, {0, -10}, {150, 44}, 36);
  score->color = colour;
  return score;
}

// The plates sit 175 either side of the middle and are 150 wide, so they begin at 175 - 75 = 100,
// just where the 200-wide clock ends.
void BuildMatchHud(engine::SceneObject& hud, GamePlayHandlerTMD& match, TeamDeathmatchScene& built) {
  match.timertxt = Label(hud, "MatchTime", "00 : 00", kTop, {0, -52}, {200, 50}, 36);
  // Our score is the number of enemy deaths, hence the blue plate goes into the enemy field and
  // the red one into the friend field. The result panel pairs them in the same way.
  match.TDMEnemyDeathText = TeamScore(hud, "OurScore", "BLUE", -175, kOurs);
  match.TDMFriendDeathText = TeamScore(hud, "TheirScore", "RED", 175, kTheirs);
  engine::SceneObject* feed = Box(hud, "KillFeed", kTopRight, {-190, -210}, {340, 4 + 30.f * kKillFeedRows});
  auto* killFeed = feed->AddComponent<TdmKillFeed>();
  // Rows are 28 high and set 30 apart, leaving 2 between them. The box height above uses the same
  // 30, so the two change together.
  for (int row = 0; row < kKillFeedRows; ++row) {
    engine::Text* line = Label(*feed, "Line", "", kTop, {0, -17 - 30.f * row}, {340, 28}, 20);
    line->alignment = engine::TextAnchor::MiddleRight;
    killFeed->rows.emplace_back(line);
  }
  built.killFeed = killFeed;
}

void BuildRespawnNotice(engine::SceneObject& panels, GamePlayHandlerTMD& match, float seconds) {
  engine::SceneObject* notice = Hidden(Box(panels, "RespawnNotice", kCentre, {0, 120}, {420, 130}, kPlate));
  Label(*notice, "Caption", "RESPAWNING IN", kTop, {0, -28}, {420, 36}, 26);
  engine::Text* count = Label(*notice, "Count", "", kCentre, {0, -18}, {200, 60}, 48);
  auto* countdown = notice->AddComponent<AutoCountDownTime>();
  countdown->counterTime = seconds;
  countdown->countDownTxt = count;
  match.reSpawningPopUpTMD = notice;
}

// The match's own loading panel, opened by AGAIN.
engine::SceneObject* BuildMatchLoading(engine::SceneObject& overlay) {
  engine::SceneObject* loading = Hidden(Panel(overlay, "TDMLoading"));
  auto* loader = loading->AddComponent<TDMMODE_Loading>();
  // Hidden in its own right, so switching on the panel around it does not by itself show the
  // dialog.
  engine::SceneObject* dialog = Hidden(Panel(*loading, "LoadingDialog", {0.05f, 0.05f, 0.05f, 1}));
  Label(*dialog, "Title", "LOADING THE MATCH", kCentre, {0, 60}, {800, 60}, 36);
  loader->LoadingDailog = dialog;
  loader->LoadingFiller = &ui::FillBar(*dialog, "Bar", kCentre, {0, -40}, {600, 20}, {0.3f, 0.8f, 0.3f, 1})->object();
  return loading;
}

engine::Text* ResultScore(engine::SceneObject& panel, const char* name, const char* caption, float x,
                          glm::vec4 colour) {
  Label(panel, name + std::string("Caption"), caption, kCentre, {x, 40}, {260, 36}, 24)->color = colour;
  engine::Text* score = Label(panel, name, "0", kCentre, {x, -10}, {200, 60}, 48);
  score->color = colour;
  return score;
}

void BuildResult(engine::SceneObject& panels, GamePlayHandlerTMD& match, GamePlayHandler& flow,
                 engine::SceneObject& loading) {
  engine::SceneObject* panel = Hidden(Panel(panels, "MatchResult", kDim));
  Label(*panel, "Title", "MATCH OVER", kCentre, {0, 250}, {800, 60}, 40);
  // The three banners share one place and start hidden, so only one may be switched on at a time.
  // The bot later reads which one is active to learn the outcome.
  auto banner = [&](const char* name, const char* text, glm::vec4 colour) {
    engine::Text* label = Label(*panel, name, text, kCentre, {0, 160}, {800, 90}, 56);
    label->color = colour;
    return Hidden(&label->object());
  };
  match.levelCompleteTDMWin = banner("Victory", "VICTORY", kOurs);
  match.levelCompleteTDMLose = banner("Defeat", "DEFEAT", kTheirs);
  match.levelCompleteTDMDraw = banner("Draw", "DRAW", {1, 1, 1, 1});
  match.levelCompleteTDMEnemyText = ResultScore(*panel, "OurKills", "BLUE KILLS", -160, kOurs);
  match.levelCompleteTDMFriendText = ResultScore(*panel, "TheirKills", "RED KILLS", 160, kTheirs);
  ui::Button(*panel, "Home", "HOME", kCentre, {-240, -200}, flow, &GamePlayHandler::Home);
  ui::Button(*panel, "Replay", "REPLAY", kCentre, {0, -200}, flow, &GamePlayHandler::Replay);
  engine::Button* again = ui::Button(*panel, "Again", "AGAIN", kCentre, {240, -200});
  // Home and Replay go to the mission flow, but this opens the match's own loading panel. The
  // panel is held through a Ref and tested at the click, since the button may outlive it.
  again->onClick.Add(*again, [target = engine::Ref<engine::SceneObject>(&loading)] {
    if (target) target->SetActive(true);
  });
  match.levelCompleteTDM = panel;
}

// The mission flow's clock, kill count and level number have nothing to count in a match.
void HideFlowCounters(GamePlayHandler& flow, GamePlayHandlerTMD& match) {
  // Only lists the objects for the controller; nothing is switched off here. A counter that the
  // flow's HUD does not have is null and is left out.
  for (engine::Component* c :
       {static_cast<engine::Component*>(flow.TimeText.Get()), static_cast<engine::Component*>(flow.TimefillBar.Get()),
        static_cast<engine::Component*>(flow.enemyStatusText.Get()),
        static_cast<engine::Component*>(flow.levelInfoText.Get())})
    if (c) match.ObjectToDisableTMD.emplace_back(&c->object());
}
} // namespace

namespace {
// Every fighter walks a path the arena has.
void CheckPaths(const MatchSettings& settings, const EnvironmentData& arena, engine::data::Problems& problems) {
  // Adds one problem for each fighter whose path is missing, so a single run reports all the
  // mistakes of both teams. SpawnFighters relies on this check when it looks the paths up.
  auto check = [&](const std::vector<MatchFighter>& team, const char* field) {
    for (const MatchFighter& f : team)
      if (std::ranges::none_of(arena.paths, [&](const EnvironmentPath& p) { return p.name == f.path; }))
        problems.push_back(fmt::format("tdm.json: {} \"{}\": path: the arena \"{}\" has no path \"{}\"", field, f.name,
                                       arena.name, f.path));
  };
  check(settings.friends, "friends");
  check(settings.enemies, "enemies");
}
} // namespace

// Expects an arena that is already built, because the player's spawn points are read from its
// objects. It does not create the fighters; they are added later under the holder made here.
TeamDeathmatchScene InstallTeamDeathmatch(engine::Scene& scene, engine::SceneObject& arena, FPSPlayer& player,
                                          GamePlayHandler& flow, const MatchSettings& settings) {
  TeamDeathmatchScene built;
  engine::SceneObject* controller = scene.CreateObject("TDMController");
  auto* match = controller->AddComponent<GamePlayHandlerTMD>();
  match->Player = &player.object();
  match->tDMTime = settings.matchTime;
  match->PlayerTransformTDM = SpawnPoints(arena, kSpawnObjectNames[static_cast<int>(SpawnTeam::Player)]);
  built.match = match;

  // The match's own objects wait, switched off, for the controller.
  built.fighters = Hidden(scene.CreateObject("TDMFighters"));
  engine::SceneObject* hud = Hidden(ui::Canvas(scene, "TDMHud", 0));
  BuildMatchHud(*hud, *match, built);
  engine::SceneObject* panels = Hidden(ui::Canvas(scene, "TDMPanels", 1));
  BuildRespawnNotice(*panels, *match, settings.respawnNotice);
  // Made before the result panel, whose AGAIN button needs it as a target.
  engine::SceneObject* loading = BuildMatchLoading(*panels);
  BuildResult(*panels, *match, flow, *loading);
  // The loading panel is not listed: it is a child of the panels and must stay hidden when they
  // are switched on.
  for (engine::SceneObject* o : {built.fighters, hud, panels}) match->ObjectToEnableTMD.emplace_back(o);
  HideFlowCounters(flow, *match);
  return built;
}

namespace {
// Looks at direct children only and returns the first match, or null.
engine::SceneObject* ChildNamed(engine::SceneObject& root, std::string_view name) {
  for (int i = 0; i < root.transform.childCount(); ++i)
    if (engine::SceneObject& c = root.transform.GetChild(i)->object(); c.name() == name) return &c;
  return nullptr;
}

// The arena's routes become patrol paths the fighters walk.
void MakePatrolPaths(engine::SceneObject& arena, const MatchSettings& settings) {
  // Several fighters may share a route, so an existing WaypointPath is kept instead of adding a
  // second one to the same object.
  for (const auto* team : {&settings.friends, &settings.enemies})
    for (const MatchFighter& f : *team)
      if (engine::SceneObject* route = ChildNamed(arena, f.path); route && !route->GetComponent<engine::WaypointPath>())
        route->AddComponent<engine::WaypointPath>();
}

struct Team {
  // Points into the match settings, which have to live until SpawnFighters returns.
  const std::vector<MatchFighter>* fighters;
  const std::string* kind;
  bool friends;
  SpawnTeam starts;
};

// One team's fighters at its start points in turn, on their paths, coming back at those points.
void SpawnFighters(engine::Scene& scene, engine::SceneObject& arena, const Team& team, TeamDeathmatchScene& built) {
  const std::vector<engine::Ref<engine::SceneObject>> starts =
      SpawnPoints(arena, kSpawnObjectNames[static_cast<int>(team.starts)]);
  // Without start points the team gets no fighters; this also keeps the remainder below from
  // dividing by zero.
  if (starts.empty()) return;
  const engine::Template& corpse =
      scene.engine().templates().Find(team.friends ? kFriendCorpseTemplate : kEnemyCorpseTemplate);
  for (size_t i = 0; i < team.fighters->size(); ++i) {
    const MatchFighter& f = (*team.fighters)[i];
    // Wraps round when there are more fighters than points: five fighters on three points take 0,
    // 1, 2, 0, 1.
    const engine::Transform& at = starts[i % starts.size()]->transform;
    // Neither result is tested for null. It depends on CheckPaths having accepted the settings and
    // on MakePatrolPaths having run before.
    auto* path = ChildNamed(arena, f.path)->GetComponent<engine::WaypointPath>();
    // Friends are faction 1 and enemies 2, the numbers the bot's hostility test relies on. The
    // parent is the holder that was switched off, so the fighters wait with it for the match to
    // begin.
    engine::SceneObject* fighter =
        enemies::SpawnEnemy(scene, *team.kind, at.position(), at.eulerAngles().y,
                            {.path = path, .faction = team.friends ? 1 : 2, .parent = &built.fighters->transform});
    // A fighter that could not be made is skipped and the rest of the team still comes.
    if (!fighter) continue;
    fighter->SetName(f.name);
    if (auto* ai = fighter->GetComponent<enemies::AI>()) ai->followPlayer = f.followPlayer;
    auto* custom = fighter->AddComponent<MultiplayerCustom>();
    custom->IsFriend = team.friends;
    custom->WayPointManager = path;
    custom->ReageDoll = corpse;
    // Each fighter gets the team's whole list, not just the point it started from.
    custom->StartingPos = starts;
    custom->killFeed = built.killFeed;
  }
}

// The fighters of both teams, and their deaths counted by the match and shown in the feed.
enemies::EnemyRoster* AddFighters(engine::SceneBuild& build, engine::SceneObject& arena, GamePlayHandler& flow,
                                  FPSPlayer& player, const MatchSettings& settings, TeamDeathmatchScene& built) {
  enemies::EnemyRoster* roster = InstallEnemies(build, &flow, &player).roster;
  if (!roster) return nullptr; // the enemy table was refused
  ui::Bind(roster->onTDMEnemyDeath, *built.match, &GamePlayHandlerTMD::TDMEnemyDeath);
  ui::Bind(roster->onTDMFriendDeath, *built.match, &GamePlayHandlerTMD::TDMFriendDeath);
  // The player is not one of the roster's fighters, so the feed hears of the player's death
  // through this event.
  player.OnReSpawn.Add(*built.killFeed, [feed = engine::Ref<TdmKillFeed>(built.killFeed)] {
    if (feed) feed->Report("", "You", false);
  });
  // Must come before both teams are spawned, as each fighter is handed its path component on
  // creation.
  MakePatrolPaths(arena, settings);
  SpawnFighters(build.scene(), arena, {&settings.friends, &settings.friendKind, true, SpawnTeam::Friends}, built);
  SpawnFighters(build.scene(), arena, {&settings.enemies, &settings.enemyKind, false, SpawnTeam::Enemies}, built);
  return roster;
}

// The bot's side of a match: the living fighters of the enemy team are its targets, the result
// panel's banner its outcome.
void AddMatchBot(FPSPlayer& player, const MissionFlowScene& flow, enemies::EnemyRoster& roster,
                 const GamePlayHandlerTMD& match) {
  // Shared, so that copies of the target callback go on using the same vector; clearing it keeps
  // its memory.
  auto alive = std::make_shared<std::vector<enemies::AI*>>(); // kept between frames: a frame allocates nothing
  bot::Autoplay& bot = bot::AddAutoplay(
      player, *flow.flow, [list = engine::Ref<enemies::EnemyRoster>(&roster), alive](std::vector<bot::BotTarget>& out) {
        if (!list) return;
        alive->clear();
        list->Alive(*alive);
        // Keeps the fighters hostile to faction 1, the player's side, and aims 1.2 above their
        // origin: a fighter standing at height 0 is aimed at 1.2.
        for (enemies::AI* ai : *alive)
          if (enemies::EnemyRoster::Hostile(1, ai->factionNum))
            out.push_back({&ai->object(), ai->transform().position() + glm::vec3(0, 1.2f, 0)});
      });
  // Reports Playing until the match is called, then reads the banners' own active flags. With
  // neither victory nor defeat showing, the result is a draw.
  bot.result = [m = engine::Ref<const GamePlayHandlerTMD>(&match)] {
    if (!m || !m->isCalled) return bot::Outcome::Playing;
    if (m->levelCompleteTDMWin && m->levelCompleteTDMWin->activeSelf()) return bot::Outcome::Won;
    if (m->levelCompleteTDMLose && m->levelCompleteTDMLose->activeSelf()) return bot::Outcome::Lost;
    return bot::Outcome::Draw;
  };
  // The badge needs the flow's HUD; without one the bot still plays, only unmarked.
  if (flow.hud)
    ui::Label(*flow.hud, "AutoplayBadge", "AUTOPLAY", {0, 1}, {120, -90}, {220, 36}, 24)->color = {1, 0.8f, 0.2f, 1};
}
} // namespace

// Loads the settings and passes them on; the overload below takes settings the caller already has.
void AddTeamDeathmatch(engine::SceneBuild& build, const MissionFlowScene& flow, const GamePlaySetup& setup) {
  auto settings = LoadMatchSettings();
  if (!settings) return build.Refuse(std::move(settings.problems));
  AddTeamDeathmatch(build, flow, setup, *settings);
}

void AddTeamDeathmatch(engine::SceneBuild& build, const MissionFlowScene& flow, const GamePlaySetup& setup,
                       const MatchSettings& settings) {
  engine::data::Problems problems;
  EnvironmentData arena;
  // The paths can only be checked against an arena that loaded, so a failed load reports its own
  // problems alone.
  if (engine::data::Collect(LoadEnvironment(settings.arena), arena, problems)) CheckPaths(settings, arena, problems);
  if (!problems.empty()) return build.Refuse(std::move(problems));
  engine::SceneObject* place = BuildEnvironment(build.scene(), arena);
  // Covers a setup that arrives here with no cache folder chosen.
  const std::filesystem::path cache =
      setup.navCacheFolder.empty() ? std::filesystem::temp_directory_path() : setup.navCacheFolder;
  engine::AddNavMeshBake(build, EnvironmentNavSettings(), cache, kNavSourceLayers);
  // The controller moves the player to a random spawn point when the match starts.
  FPSPlayer& player = SpawnPlayer(build.scene(), place->transform);
  // The flow existed before the player did, so it is told of the player here.
  flow.flow->fPSComponent = &player;
  InstallPlayerControls(build.scene(), *flow.flow, player);
  TeamDeathmatchScene built = InstallTeamDeathmatch(build.scene(), *place, player, *flow.flow, settings);
  // Runs after the match is installed, because it needs the controller, the fighters' holder and
  // the kill feed stored in built.
  enemies::EnemyRoster* roster = AddFighters(build, *place, *flow.flow, player, settings, built);
  // A null roster means the build was refused, so there is nothing for a bot to aim at.
  if (roster && setup.autoplay) AddMatchBot(player, flow, *roster, *built.match);
}

} // namespace content
