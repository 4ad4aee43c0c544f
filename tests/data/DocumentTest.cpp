// Data documents: a small level table read the way the game's loaders read theirs, a table of bad
// documents with the exact line each must give, and the lenient use that keeps defaults.

#include "platform/data/Document.h"
#include "support/HeadlessEngine.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using engine::data::Document;
using engine::data::Range;
using engine::data::Record;

// Reads JSON documents through records that check each field and gather problems instead of
// stopping at the first. A sample loader, LoadTable, turns a document into a Table: it takes the
// top-level fields, then the defaults, then the levels, and ends with Finish, which hands over the
// table or the list of problems. Tests feed it text or files and compare the values or the exact
// problem lines. Others use records without a table, keeping whatever could be read. Read order
// matters, because levels depend on the mode and defaults read before them.
enum class EnemyKind { Pistol, Shotgun };
// Maps the text in the document to the enum. An unknown name is answered with these names in this
// order: "expected one of pistol, shotgun".
constexpr std::pair<std::string_view, EnemyKind> kKinds[] = {{"pistol", EnemyKind::Pistol},
                                                             {"shotgun", EnemyKind::Shotgun}};

struct Level {
  int level = 0;
  float timeLimit = 0;
  glm::vec3 start{0};
  EnemyKind kind = EnemyKind::Pistol;
  std::vector<std::string> waves;
  // Stays empty unless the mode needs a bomb, so an absent position differs from one at the
  // origin.
  std::optional<glm::vec3> bomb;
};

struct Table {
  int mode = 0;
  std::string name;
  float defaultTime = 100;
  std::vector<Level> levels;
};

void ReadLevel(Record r, const Table& t, Level& l) {
  // Must come before the Optional read, which leaves its target alone when the field is absent.
  // With a default of 200, a level giving 188 gets 188 and one giving nothing gets 200.
  l.timeLimit = t.defaultTime;
  r.Optional("timeLimit", l.timeLimit, Range{1, 3600});
  r.Required("start", l.start);
  r.Optional("kind", l.kind, kKinds);
  r.Optional("waves", l.waves);
  // Relies on the mode having been read before the levels. In other modes "bomb" is not read here.
  if (t.mode == 3) {
    // Asks first so that a missing bomb gets the loader's own message instead of the plain
    // "missing" that Required would give.
    if (!r.Has("bomb"))
      r.Problem("bomb", "missing (mode 3 needs one)");
    else
      r.Required("bomb", l.bomb.emplace());
  }
}

engine::data::Result<Table> LoadTable(Document doc) {
  Table t;
  Record root = doc.Root();
  root.Required("mode", t.mode, Range{1, 3});
  root.Optional("name", t.name);
  // Read before the list: levels copy defaultTime as they are read, and would otherwise start from
  // 100. The object itself has to be present, though it may be empty.
  root.Object("defaults").Optional("timeLimit", t.defaultTime, Range{1, 3600});
  // "level" names the key that identifies a record. Its value is passed as number and appears in
  // problem lines, as in levels[level=12]; a record without the key is named by its position, as
  // in levels[0].
  root.List("levels", "level", [&](Record r, int number) {
    // The reference stays good while the record is read, since nothing else is added to the vector
    // until the next one.
    Level& l = t.levels.emplace_back();
    l.level = number;
    ReadLevel(r, t, l);
  });
  // Comes last, after the reads: it reports fields nobody asked for and gives out the table only
  // if no problem was found.
  return doc.Finish(std::move(t));
}

// The second argument is the name that opens each problem line; no such file is needed.
engine::data::Result<Table> LoadText(std::string_view text) {
  return LoadTable(Document::Parse(text, "levels/test.json"));
}

TEST(DataDocument, AGoodDocumentFillsEveryFieldAndDefaults) {
  const auto table = LoadText(R"({
    "mode": 3, "name": "Harbour", "defaults": { "timeLimit": 200 },
    "levels": [
      { "level": 1, "timeLimit": 188, "start": [1, 2, 3], "kind": "shotgun", "waves": ["pistol", "pistol"], "bomb": [4, 0, 5] },
      { "level": 2, "start": [0, 0, 0.5], "bomb": [0, 0, 0] }
    ]
  })");
  // Prints the problem lines on failure and stops, because the value below is there only on
  // success.
  ASSERT_TRUE(table) << testing::PrintToString(table.problems);
  EXPECT_EQ(table->mode, 3);
  EXPECT_EQ(table->name, "Harbour");
  ASSERT_EQ(table->levels.size(), 2u);
  const Level& first = table->levels[0];
  EXPECT_EQ(first.level, 1);
  EXPECT_EQ(first.timeLimit, 188);
  EXPECT_EQ(first.start, glm::vec3(1, 2, 3));
  EXPECT_EQ(first.kind, EnemyKind::Shotgun);
  EXPECT_THAT(first.waves, testing::ElementsAre("pistol", "pistol"));
  EXPECT_EQ(first.bomb, glm::vec3(4, 0, 5));
  // The second level leaves out its time, so it takes the 200 from the document's defaults and not
  // the 100 built into Table.
  EXPECT_EQ(table->levels[1].timeLimit, 200) << "from the defaults";
  EXPECT_EQ(table->levels[1].kind, EnemyKind::Pistol) << "an absent optional field keeps its value";
}

struct BadDocument {
  const char* what;
  const char* document;
  // Compared whole and in order, so a missing, extra or reordered line fails the case.
  std::vector<std::string> problems;
};

// Most cases break one rule and expect one line, which also shows that one mistake does not set
// off follow-up lines. A repeated key, for example, gives the duplicate line alone. The last case
// breaks four rules and expects four lines: reading goes on after a bad field, and the unknown
// top-level field comes after the problems found during the read.
TEST(DataDocument, EveryBadDocumentIsRefusedWithItsExactLines) {
  // Wrapped in a valid mode-1 table unless the case gives the whole document.
  const BadDocument cases[] = {
      {"rule of the loader's own",
       R"({"mode": 3, "defaults": {}, "levels": [{"level": 12, "start": [0, 0, 0]}]})",
       {"levels/test.json: levels[level=12]: bomb: missing (mode 3 needs one)"}},
      {"required field", R"({"defaults": {}, "levels": []})", {"levels/test.json: (top level): mode: missing"}},
      {"out of range",
       R"({"mode": 4, "defaults": {}, "levels": []})",
       {"levels/test.json: (top level): mode: expected a whole number from 1 to 3, got 4"}},
      {"not whole",
       R"({"mode": 1.5, "defaults": {}, "levels": []})",
       {"levels/test.json: (top level): mode: expected a whole number from 1 to 3, got 1.5"}},
      {"wrong kind",
       R"({"mode": 1, "name": 7, "defaults": {}, "levels": []})",
       {"levels/test.json: (top level): name: expected a text, got 7"}},
      {"number range",
       R"({"mode": 1, "defaults": {"timeLimit": 0}, "levels": []})",
       {"levels/test.json: defaults: timeLimit: expected a number from 1 to 3600, got 0"}},
      {"short vector",
       R"({"mode": 1, "defaults": {}, "levels": [{"level": 1, "start": [1, 2]}]})",
       {"levels/test.json: levels[level=1]: start: expected [x, y, z], got [1,2]"}},
      {"enum by name",
       R"({"mode": 1, "defaults": {}, "levels": [{"level": 1, "start": [0,0,0], "kind": "rifle"}]})",
       {"levels/test.json: levels[level=1]: kind: expected one of pistol, shotgun, got \"rifle\""}},
      {"list element",
       R"({"mode": 1, "defaults": {}, "levels": [{"level": 1, "start": [0,0,0], "waves": ["a", 3]}]})",
       {"levels/test.json: levels[level=1]: waves[1]: expected a text, got 3"}},
      {"misspelt field",
       R"({"mode": 1, "defaults": {}, "levels": [{"level": 1, "start": [0,0,0], "timeLimt": 9}]})",
       {"levels/test.json: levels[level=1]: timeLimt: unknown field (did you mean timeLimit?)"}},
      {"unknown field",
       R"({"mode": 1, "colour": "red", "defaults": {}, "levels": []})",
       {"levels/test.json: (top level): colour: unknown field"}},
      {"duplicate key",
       R"({"mode": 1, "defaults": {}, "levels": [{"level": 2, "start": [0,0,0]}, {"level": 2, "start": [0,0,0]}]})",
       {"levels/test.json: levels[level=2]: level: 2 is given twice (levels[0] and levels[1])"}},
      {"record without its key",
       R"({"mode": 1, "defaults": {}, "levels": [{"start": [0,0,0], "odd": 1}]})",
       {"levels/test.json: levels[0]: level: missing"}},
      {"record not an object",
       R"({"mode": 1, "defaults": {}, "levels": [3]})",
       {"levels/test.json: (top level): levels[0]: expected an object, got 3"}},
      {"missing object", R"({"mode": 1, "levels": []})", {"levels/test.json: (top level): defaults: missing"}},
      {"object of the wrong kind",
       R"({"mode": 1, "defaults": 5, "levels": []})",
       {"levels/test.json: (top level): defaults: expected an object, got 5"}},
      {"list of the wrong kind",
       R"({"mode": 1, "defaults": {}, "levels": {}})",
       {"levels/test.json: (top level): levels: expected a list, got {}"}},
      {"field given twice",
       R"({"mode": 1, "defaults": {}, "levels": [{"level": 1, "start": [0,0,0], "start": [1,1,1]}]})",
       {"levels/test.json: levels[0]: start: given twice"}},
      {"top level not an object", "[1]", {"levels/test.json: expected an object at the top level, got [1]"}},
      {"not JSON",
       R"({"mode": 1,)",
       {"levels/test.json: not valid JSON at line 1, column 12: syntax error while parsing object key - unexpected "
        "end of input; expected string literal"}},
      {"every problem at once",
       R"({"mode": 0, "defaults": {"timeLimit": "long"}, "levels": [{"level": 1}], "x": 1})",
       {"levels/test.json: (top level): mode: expected a whole number from 1 to 3, got 0",
        "levels/test.json: defaults: timeLimit: expected a number from 1 to 3600, got \"long\"",
        "levels/test.json: levels[level=1]: start: missing", "levels/test.json: (top level): x: unknown field"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto table = LoadText(c.document);
    // A problem anywhere withholds the value, even where the remaining fields were read without
    // trouble.
    EXPECT_FALSE(table.value.has_value()) << "half a table is never handed over";
    EXPECT_EQ(table.problems, c.problems);
  }
}

// Shows the other way to use a record: ignore the result of each read, keep the default on failure
// and collect the lines at the end.
TEST(DataDocument, ALenientReaderKeepsItsDefaultsAndStillHearsEveryProblem) {
  Document doc = Document::Parse(R"({"coins": "many", "seed": -1, "fill": 0.5, "name": "x", "extra": 1})", "ads.json");
  Record root = doc.Root();
  int coins = 500;
  uint32_t seed = 1;
  float fill = 1;
  // False for the wrong kind, and coins keeps its 500; the problem is noted without the caller
  // doing anything.
  EXPECT_FALSE(root.Optional("coins", coins));
  // No Range is given, so the limits come from the type: an unsigned 32-bit field takes 0 to
  // 4294967295, and -1 falls outside.
  EXPECT_FALSE(root.Optional("seed", seed));
  EXPECT_TRUE(root.Optional("fill", fill, Range{0, 1}));
  EXPECT_EQ(coins, 500);
  EXPECT_EQ(seed, 1u);
  EXPECT_EQ(fill, 0.5f);
  // Asking for the kind counts as knowing the field: "name" is not read here, yet Finish lists
  // just "extra" as unknown. Asking about an absent field adds no line either.
  EXPECT_EQ(root.KindOf("name"), engine::data::Kind::Text);
  EXPECT_EQ(root.KindOf("none"), engine::data::Kind::Absent);
  // Called without a value, Finish returns the list of problems alone.
  EXPECT_THAT(doc.Finish(),
              testing::ElementsAre("ads.json: (top level): coins: expected a whole number, got \"many\"",
                                   "ads.json: (top level): seed: expected a whole number from 0 to 4294967295, got -1",
                                   "ads.json: (top level): extra: unknown field"));
}

TEST(DataDocument, MapsByNameAndTextKeysNameTheirEntries) {
  Document doc = Document::Parse(R"({
    "buttons": { "Fire": ["Mouse Left"], "Fier": ["F"] },
    "weapons": [ { "name": "Carbine", "damage": 22 }, { "name": "Carbine", "damage": 1 }, { "name": "Smg", "damage": "x" } ]
  })",
                                 "data.json");
  Record root = doc.Root();
  Record buttons = root.Object("buttons");
  std::vector<std::string> seen;
  // The field names are data here, so the loop goes through those present instead of asking for
  // known ones.
  for (const std::string& name : buttons.Fields()) {
    std::vector<std::string> keys;
    // A name reported through Problem is not reported a second time as an unknown field, so "Fier"
    // gives one line.
    if (name != "Fire")
      buttons.Problem(name, "no such button");
    else if (buttons.Required(name, keys))
      seen = keys;
  }
  std::vector<std::string> weapons;
  // A text parameter makes the key a text, so lines name records as weapons[name=Smg]. The
  // callback is not run for a repeated key: the second Carbine gives a problem line and no entry.
  root.List("weapons", "name", [&](Record weapon, const std::string& name) {
    int damage = 0;
    weapon.Required("damage", damage, Range{0, 1000});
    // Runs even if the damage was refused, which is why Smg is listed although its damage is a
    // text.
    weapons.push_back(name);
  });
  EXPECT_THAT(seen, testing::ElementsAre("Mouse Left"));
  EXPECT_THAT(weapons, testing::ElementsAre("Carbine", "Smg"));
  EXPECT_THAT(doc.Finish(),
              testing::ElementsAre(
                  "data.json: buttons: Fier: no such button",
                  "data.json: weapons[name=Carbine]: name: \"Carbine\" is given twice (weapons[0] and weapons[1])",
                  "data.json: weapons[name=Smg]: damage: expected a whole number from 0 to 1000, got \"x\""));
}

TEST(DataDocument, FilesThatCannotBeReadSayWhy) {
  testing_support::TempFolder folder;
  const auto missing = folder.path() / "none.json";
  EXPECT_THAT(Document::Open(missing).problems(),
              testing::ElementsAre(missing.string() + ": cannot be read: no such file"));
  // Given a folder and a name; the name opens the line, while the path that was tried, here the
  // folder itself, stands in brackets.
  EXPECT_THAT(Document::Open(folder.path(), "levels/mode1.json").problems(),
              testing::ElementsAre("levels/mode1.json: cannot be read: not a file (" + folder.path().string() + ")"));
  std::ofstream(folder.path() / "good.json") << R"({"mode": 2, "defaults": {}, "levels": []})";
  // The second argument replaces the path as the document's name in problem lines.
  Document good = Document::Open(folder.path() / "good.json", "levels/mode2.json");
  EXPECT_TRUE(good.readable());
  // The document is moved in, as LoadTable takes it by value and finishes it.
  const auto table = LoadTable(std::move(good));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->mode, 2);
  Document unreadable = Document::Open(missing);
  EXPECT_FALSE(unreadable.Root()) << "an unreadable document reads nothing and adds no more lines";
  // The one line is the reason the file could not be opened.
  EXPECT_EQ(unreadable.Finish().size(), 1u);
}

} // namespace
