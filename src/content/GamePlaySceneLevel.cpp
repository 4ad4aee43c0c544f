/*
 * Turns a mode's level table into a place, a tree of level objects and the placement component
 * that refers to them. LoadLevelContent reads and checks the data without touching a scene and
 * mixes the chosen level's props into the place; BuildLevel then adds the place, and the
 * containers after it. The placement's arrays are indexed directly by mode and level number, which
 * count from 1, so entry 0 is an empty filler. PlayableLevels runs the same prop check over a
 * whole mode, and two helpers supply the enemy templates and the bot's targets.
 */
#include "content/GamePlaySceneLevel.h"

#include "content/EnvironmentBuilder.h"
#include "content/GamePlayScenePickups.h"
#include "enemies/AI.h"
#include "enemies/AiChargeHelper.h"
#include "enemies/EnemyRoster.h"
#include "enemies/EnemySpawn.h"
#include "levelflow/Player_EnemyPosMode_LevelWise.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"

#include <fmt/format.h>

#include <algorithm>

namespace content {

namespace {
constexpr int kRecordModes = 3;
constexpr int kChargeLayer = 12;              // enemies walk into these; the player's capsule passes them
constexpr glm::vec3 kHeadHeight{0, 1.62f, 0}; // where the bot aims on a soldier standing

void SetPose(engine::SceneObject& o, const LevelPoint& p) {
  o.transform.SetLocalPosition(p.pos);
  o.transform.SetLocalEulerAngles({0, p.yaw, 0});
}

engine::SceneObject* Point(engine::SceneObject& parent, std::string name, const LevelPoint& p) {
  engine::SceneObject* o = parent.CreateChild(std::move(name));
  SetPose(*o, p);
  return o;
}

// The level's props join the place's own, so they stand in its navmesh and its static batches.
void PlaceLevelProps(const LevelRecord& record, const std::string& file, EnvironmentData& place,
                     engine::data::Problems& problems) {
  for (size_t i = 0; i < record.props.size(); ++i) {
    const LevelProp& p = record.props[i];
    const auto found =
        std::find_if(place.props.begin(), place.props.end(), [&](const PropDefinition& d) { return d.name == p.prop; });
    // An unknown name is reported and skipped, so one pass lists all the bad props of the level.
    if (found == place.props.end()) {
      problems.push_back(
          fmt::format("{}: levels[level={}].props[{}]: prop: \"{}\" is no prop of environments/common.json", file,
                      record.level, i, p.prop));
      continue;
    }
    // A placement stores the index of its definition, taken as the distance from the start: the
    // third definition gives 2. The definitions must therefore keep their order from here on.
    place.placements.push_back({static_cast<int>(found - place.props.begin()), p.pos, p.yaw});
  }
}

void BuildPickups(engine::SceneObject& level, const LevelRecord& record) {
  // Indexed by the pickup's kind, so the order must follow that enum, and a new kind needs its
  // name added here.
  static constexpr const char* kNames[] = {"Injection", "Drink", "Grenade"};
  engine::SceneObject* pickups = level.CreateChild("Pickups");
  for (const LevelPickup& p : record.pickups)
    FitOutPickup(*Point(*pickups, kNames[static_cast<size_t>(p.kind)], {p.pos, 0}), p.kind, kPickupLiesAllLevel);
}

void BuildChargeTriggers(engine::SceneObject& level, const LevelRecord& record) {
  engine::SceneObject* triggers = level.CreateChild("ChargeTriggers");
  for (const LevelChargeTrigger& t : record.chargeTriggers) {
    engine::SceneObject* o = Point(*triggers, "ChargeTrigger", {t.pos, 0});
    o->SetLayer(kChargeLayer);
    auto* volume = o->AddComponent<engine::BoxCollider>();
    volume->SetSize(t.size);
    // As a trigger the box reports who enters it without blocking the way.
    volume->SetTrigger(true);
    auto* charge = o->AddComponent<enemies::AiChargeHelper>();
    charge->huntPlayer = t.huntPlayer;
    charge->walkOnPatrol = t.walkOnPatrol;
    charge->StandWatch = t.StandWatch;
    charge->listenRange = t.listenRange;
  }
}

// A level container of the chosen mode, with every point its record gives.
LevelWiseStates BuildLevelContainer(engine::SceneObject& mode, const LevelRecord& record, bool chosen) {
  engine::SceneObject* level = mode.CreateChild(fmt::format("L{:02}", record.level));
  // The mode's other levels get their points too but stay switched off; pickups and charge
  // triggers are built for the chosen level alone.
  level->SetActive(chosen);
  LevelWiseStates states;
  states.playerPosition = Point(*level, "StartPoint", record.start);
  for (size_t i = 0; i < record.enemies.size(); ++i)
    states.enemyLevelWisePos.emplace_back(Point(*level, fmt::format("EnemyPos_{:02}", i), record.enemies[i]));
  if (record.bomb) {
    engine::SceneObject* bomb = Point(*level, "Bomb", *record.bomb); // the bomb site fits it out
    // The bomb starts switched off; the placement gets the reference through which it can be
    // switched on.
    bomb->SetActive(false);
    states.bombtoEnable = bomb;
  }
  if (chosen) {
    BuildPickups(*level, record);
    BuildChargeTriggers(*level, record);
  }
  return states;
}

// A mode the player did not choose: only the level-1 start point the placement looks up.
ModeWiseStates BuildOtherMode(engine::SceneObject& container, int mode) {
  engine::SceneObject* modeObject = container.CreateChild(fmt::format("Mode{}", mode));
  modeObject->SetActive(false);
  modeObject->CreateChild("L00")->SetActive(false);
  ModeWiseStates states;
  // Two entries, so that level 1 sits at index 1 and the unused index 0 exists.
  states.levelWiseData.resize(2);
  engine::SceneObject* level = modeObject->CreateChild("L01");
  level->SetActive(false);
  states.levelWiseData[1].playerPosition = level->CreateChild("StartPoint");
  return states;
}

ModeWiseStates BuildChosenMode(engine::SceneObject& container, const LevelContent& content) {
  engine::SceneObject* modeObject = container.CreateChild(fmt::format("Mode{}", content.table.mode));
  modeObject->CreateChild("L00")->SetActive(false); // child 0 is no level
  ModeWiseStates states;
  states.ModeName = content.table.name;
  // One entry more than there are records: 10 levels give the indexes 0 to 10. The level number is
  // used as the index below without a check, so the records must be numbered from 1 to their
  // count.
  states.levelWiseData.resize(content.table.levels.size() + 1);
  for (const LevelRecord& record : content.table.levels)
    states.levelWiseData[static_cast<size_t>(record.level)] =
        BuildLevelContainer(*modeObject, record, record.level == content.level);
  return states;
}

} // namespace

// A kind without a registered template is left out, so the result can be shorter than `kinds` and
// its indexes need not match. A kind named twice gives two entries.
std::vector<engine::Template> WaveTemplates(engine::Engine& engine, const std::vector<std::string>& kinds) {
  std::vector<engine::Template> templates;
  for (const std::string& kind : kinds)
    if (const engine::Template& t = engine.templates().Find(enemies::EnemyTemplateName(kind))) templates.push_back(t);
  return templates;
}

std::function<void(std::vector<bot::BotTarget>&)> RosterTargets(enemies::EnemyRoster& roster) {
  auto alive = std::make_shared<std::vector<enemies::AI*>>(); // kept between frames, so a frame allocates nothing
  // The roster is held by reference handle, so once it is gone the function adds nothing. Targets
  // are appended, and clearing `out` is left to the caller. Copies of the function share the one
  // `alive` list.
  return [list = engine::Ref<enemies::EnemyRoster>(&roster), alive](std::vector<bot::BotTarget>& out) {
    if (!list) return;
    alive->clear();
    list->Alive(*alive);
    // The aim point is lifted by the head height: a soldier whose object is at height 2 is aimed
    // at 3.62.
    for (enemies::AI* ai : *alive)
      out.push_back({engine::Ref<engine::SceneObject>(&ai->object()), ai->transform().position() + kHeadHeight});
  };
}

// Each stage needs the one before: the table names the place, and the place defines the props.
// Loading therefore stops at the first stage that fails, unlike LoadMissionContent.
engine::data::Result<LevelContent> LoadLevelContent(int mode, int level) {
  LevelContent content;
  content.level = level;
  engine::data::Problems problems;
  if (!engine::data::Collect(LoadLevelTable(mode), content.table, problems)) return {std::nullopt, std::move(problems)};
  const LevelRecord* record = content.table.Find(level);
  if (!record)
    return {std::nullopt, {fmt::format("{}: (top level): levels: no record for level {}", LevelFileName(mode), level)}};
  if (!engine::data::Collect(LoadEnvironment(content.table.environment), content.place, problems))
    return {std::nullopt, std::move(problems)};
  PlaceLevelProps(*record, LevelFileName(mode), content.place, problems);
  if (!problems.empty()) return {std::nullopt, std::move(problems)};
  return {std::move(content), {}};
}

std::vector<int> PlayableLevels(int mode) {
  std::vector<int> levels;
  if (!HasLevelRecords(mode)) return levels;
  auto table = LoadLevelTable(mode);
  engine::data::Problems problems = table.problems;
  engine::data::Result<EnvironmentData> place;
  if (table) place = LoadEnvironment(table->environment);
  problems.insert(problems.end(), place.problems.begin(), place.problems.end());
  if (place)
    for (const LevelRecord& record : table->levels) {
      // PlaceLevelProps adds to the place it is given, so each level works on a fresh copy; on a
      // shared one the props of earlier levels would pile up.
      EnvironmentData copy = *place;
      const size_t before = problems.size();
      PlaceLevelProps(record, LevelFileName(mode), copy, problems);
      // Comparing the count before and after shows whether this level added a problem, whatever
      // the levels before it did.
      if (problems.size() == before) levels.push_back(record.level);
    }
  // Problems are only logged: a bad level is missing from the list while the others stay on offer,
  // and a bad table or place gives an empty list.
  for (const std::string& p : problems) engine::log::Warn("levels not offered: {}", p);
  return levels;
}

// Leaves placement->player unset, because the player can only be spawned at the start point made
// here; the caller fills it in.
BuiltLevel BuildLevel(engine::SceneBuild& build, const LevelContent& content, const std::filesystem::path& navCache) {
  engine::Scene& scene = build.scene();
  BuiltLevel built;
  built.navBake = AddEnvironment(build, content.place, navCache);

  engine::SceneObject* container = scene.CreateObject("LevelContainer");
  auto* placementObject = scene.CreateObject("Placement");
  auto* placement = placementObject->AddComponent<Player_EnemyPosMode_LevelWise>();
  // Four entries for the modes 1 to 3, so the mode number can be used as the index.
  placement->modeWiseSpawner.resize(kRecordModes + 1);
  for (int mode = 1; mode <= kRecordModes; ++mode)
    placement->modeWiseSpawner[static_cast<size_t>(mode)] =
        mode == content.table.mode ? BuildChosenMode(*container, content) : BuildOtherMode(*container, mode);
  placement->EnablePlayer = true;
  placement->enemies = WaveTemplates(scene.engine(), content.record().waveKinds);
  built.placement = placement;
  return built;
}

} // namespace content
