// The enemy table: the shipped kinds carry their tunables, and a bad entry is reported with the
// file, the kind and the field.
#include "enemies/EnemyTable.h"

#include <gtest/gtest.h>

namespace {

// Built on first use and shared by both tests. Loading the table needs it because the sounds an
// entry names are looked up in this library.
const engine::ClipLibrary& Clips() {
  static const engine::ClipLibrary clips = engine::ClipLibrary::MakeProcedural();
  return clips;
}

// Pins the shipped numbers, so a change to a kind's tunables has to be made here as well.
TEST(EnemyTable, TheShippedKindsCarryTheirTunables) {
  auto table = enemies::LoadEnemyTable(Clips());
  // Stops here if the table did not load, showing the first problem, since the lines below read
  // through the table.
  ASSERT_TRUE(table) << (table.problems.empty() ? "" : table.problems.front());
  // The rows below are filled by position, so a field added or moved here must be added or moved
  // in each row too. Many neighbours are plain floats, and a swapped pair would still compile.
  struct Row {
    const char* kind;
    int id, faction;
    float run, walk, shootRange, attackRange, eyeHeight, shootAngle, delay, duration, hitPoints, sloMo, damage,
        inaccuracy, fireRate;
    int burst, random;
    bool melee;
    size_t drops;
  };
  const Row rows[] = {
      {"pistol", 0, 2, 4.5f, 1.2f, 15, 30, 1.6f, 3, 0.35f, 0.4f, 100, 0.1f, 5, 0.6f, 0.2f, 2, 2, false, 4},
      {"shotgun", 1, 2, 4, 1.1f, 8, 25, 1.6f, 5, 0.5f, 0.6f, 150, 0.15f, 9, 0.9f, 0.8f, 1, 1, false, 3},
      {"bomber", 2, 2, 6, 1.5f, 2, 35, 1.5f, 20, 0.2f, 0.3f, 60, 0.3f, 25, 0.2f, 1, 1, 1, true, 0},
      {"tdmFriend", -1, 1, 5, 1.2f, 18, 40, 1.6f, 3, 0.3f, 0.3f, 100, 0, 6, 0.5f, 0.15f, 3, 2, false, 0},
      {"tdmEnemy", -1, 2, 5, 1.2f, 18, 40, 1.6f, 3, 0.3f, 0.3f, 100, 0.05f, 6, 0.5f, 0.15f, 3, 2, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    const enemies::EnemyKind* k = table->Find(r.kind);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->id, r.id);
    EXPECT_EQ(k->ai.factionNum, r.faction);
    EXPECT_FLOAT_EQ(k->ai.runSpeed, r.run);
    EXPECT_FLOAT_EQ(k->ai.walkSpeed, r.walk);
    EXPECT_FLOAT_EQ(k->ai.shootRange, r.shootRange);
    EXPECT_FLOAT_EQ(k->ai.attackRange, r.attackRange);
    // There is no column of its own for hearing: in the shipped kinds an enemy hears as far as it
    // sees.
    EXPECT_FLOAT_EQ(k->ai.listenRange, r.attackRange);
    EXPECT_FLOAT_EQ(k->ai.eyeHeight, r.eyeHeight);
    EXPECT_FLOAT_EQ(k->ai.shootAngle, r.shootAngle);
    EXPECT_FLOAT_EQ(k->ai.delayShootTime, r.delay);
    EXPECT_FLOAT_EQ(k->ai.shotDuration, r.duration);
    EXPECT_FLOAT_EQ(k->damage.hitPoints, r.hitPoints);
    EXPECT_FLOAT_EQ(k->damage.sloMoDeathChance, r.sloMo);
    EXPECT_FLOAT_EQ(k->attack.damage, r.damage);
    EXPECT_FLOAT_EQ(k->attack.inaccuracy, r.inaccuracy);
    EXPECT_FLOAT_EQ(k->attack.fireRate, r.fireRate);
    EXPECT_EQ(k->attack.burstShots, r.burst);
    EXPECT_EQ(k->attack.randomShots, r.random);
    EXPECT_EQ(k->attack.isMeleeAttack, r.melee);
    EXPECT_EQ(k->drops.size(), r.drops);
  }
  // Compares addresses: both lookups must lead to the same entry, not to two equal ones.
  EXPECT_EQ(table->FindId(1), table->Find("shotgun"));
  EXPECT_EQ(table->Find("tdmFriend")->side, enemies::EnemySide::Friend);
}

// Each entry holds one mistake and must give exactly one problem, so a mistake may not set off
// further reports. The kind is given by its name in the message, not by its place in the list.
TEST(EnemyTable, ABadEntryIsReportedWithFileKindAndField) {
  struct Case {
    const char* entry;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"kind": "a", "attack": {"randomShots": 0}})",
       "enemies.json: kinds[kind=a].attack: randomShots: expected a whole number from 1 to 100, got 0"},
      {R"({"kind": "a", "ai": {"runSped": 3}})", "enemies.json: kinds[kind=a].ai: runSped: unknown field"},
      {R"({"kind": "a", "base": "grunt"})", "enemies.json: kinds[kind=a]: base: no earlier kind named \"grunt\""},
      {R"({"kind": "a", "drops": ["Medkit"]})",
       "enemies.json: kinds[kind=a]: drops: \"Medkit\" is not an item (InjectionPickup, DrinkPickup, NoDrop)"},
      {R"({"kind": "a", "sounds": {"fire": "bang"}})",
       "enemies.json: kinds[kind=a].sounds: fire: no sound named \"bang\""},
      {R"({"kind": "a", "ai": {"shootRange": 40}})", "enemies.json: kinds[kind=a]: ai: shootRange 40"},
      {R"({"kind": "a", "side": "neutral"})", "enemies.json: kinds[kind=a]: side:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Wraps the entry as the only kind of a small file; the name passed to Parse is the one that
    // the messages start with.
    const std::string text = std::string(R"({"kinds": [)") + c.entry + "]}";
    auto table = enemies::LoadEnemyTable(engine::data::Document::Parse(text, "enemies.json"), Clips());
    EXPECT_FALSE(table);
    ASSERT_EQ(table.problems.size(), 1u);
    // Finding the text at position 0 means the message starts with it. Some cases give only the
    // beginning, such as "side:", and leave the rest of the wording free.
    EXPECT_EQ(table.problems[0].rfind(c.problem, 0), 0u) << table.problems[0];
  }
  // A clash of ids takes two entries, so it does not fit the cases above. The first kind keeps the
  // id and the later one is reported, here with the whole message compared.
  auto twice = enemies::LoadEnemyTable(
      engine::data::Document::Parse(R"({"kinds": [{"kind": "a", "id": 0}, {"kind": "b", "id": 0}]})", "enemies.json"),
      Clips());
  ASSERT_EQ(twice.problems.size(), 1u);
  EXPECT_EQ(twice.problems[0], "enemies.json: kinds[kind=b]: id: 0 is taken by an earlier kind");
}

} // namespace
