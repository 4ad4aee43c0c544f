// Reading places: the shared catalogue and a place file, every bad entry named by file, entry and
// field, and nothing built from a file with a problem.
#include "EnvironmentFixture.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using testing_support::kSmallCommon;
using testing_support::ParseEnvironment;
using testing_support::SmallPlace;

// The small place with `from` replaced by `to` (once) in the place's text.
std::string Edited(std::string text, std::string_view from, std::string_view to) {
  // Only the first match is replaced, so `from` has to be text that first occurs at the entry
  // meant. `"material": "sand"},` with its comma picks the floor, primitives[0]: the block's line,
  // last in its list, has no comma after the brace.
  const size_t at = text.find(from);
  // A `from` that isn't there fails the test but leaves the text as it was; replacing at npos
  // would throw instead and end the test before its other cases ran.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Names in the text become indices once loaded: a placement holds the position of its prop in
// `props`, and a primitive that of its material in `materials`.
TEST(EnvironmentLoad, TheSmallPlaceResolvesItsNames) {
  auto env = ParseEnvironment(kSmallCommon, SmallPlace());
  ASSERT_TRUE(env) << testing::PrintToString(env.problems);
  ASSERT_EQ(env->placements.size(), 1u);
  EXPECT_EQ(env->props[env->placements[0].prop].name, "crate");
  EXPECT_EQ(env->props[0].parts[0].layer, content::kPropLayer); // a part takes its prop's layer
  EXPECT_EQ(env->materials[env->primitives[1].material].name, "sand");
  // The block's text gives no layer, so this is the default for a primitive.
  EXPECT_EQ(env->primitives[1].layer, content::kStaticWorldLayer);
  ASSERT_EQ(env->spawns.size(), 2u);
  EXPECT_EQ(env->spawns[1].team, content::SpawnTeam::Enemies);
}

// Each case spoils one thing in a pair of texts that otherwise load, so the problem expected comes
// from that edit.
TEST(EnvironmentLoad, BadEntriesAreReportedByFileEntryAndField) {
  const std::string place = SmallPlace();
  // OPENINGS is a placeholder, and the trailing comma lets the whole entry be slipped in ahead of
  // another key.
  const std::string building =
      R"("buildings": [{"pos": [0, 0, 0], "size": [6, 6], "wall": "sand", "roof": "wood", "openings": [OPENINGS]}],)";
  auto withBuilding = [&](std::string_view openings) {
    // The inner edit fills in the openings, the outer one puts the finished building before
    // "spawns" and writes that key back after it.
    return Edited(place, R"("spawns")", Edited(building, "OPENINGS", openings) + R"( "spawns")");
  };
  // The texts are strings rather than views because Edited returns temporaries that would be gone
  // before the loop reads them.
  struct Case {
    const char* name;
    std::string common, place, problem;
  };
  // Entries with a name are reported by it (`materials[name=sand]`), the others by index
  // (`spawns[0]`). An opening's `at` counts from the middle of its wall: 6 m of wall ends 3 m
  // away, so a door centred at 2.6 has just 0.4 m left on that side and sticks out. Storeys count
  // from 0, which makes storey 1 the first one too high for a building of one.
  const Case cases[] = {
      {"unknown field", kSmallCommon, Edited(place, R"("material": "sand"},)", R"("material": "sand", "colr": 1},)"),
       "environments/test.json: primitives[0]: colr: unknown field"},
      {"bad prop name", kSmallCommon, Edited(place, R"("prop": "crate")", R"("prop": "crat")"),
       R"(environments/test.json: props[0]: prop: no prop named "crat")"},
      {"bad vector", kSmallCommon, Edited(place, "[-8, 0, 0]", "[-8, 0]"), "environments/test.json: spawns[0]: pos:"},
      {"vector with a text", kSmallCommon, Edited(place, "[-8, 0, 0]", R"([-8, "0", 0])"),
       "environments/test.json: spawns[0]: pos:"},
      {"out-of-range layer", kSmallCommon,
       Edited(place, R"("material": "sand"},)", R"("material": "sand", "layer": 32},)"),
       "environments/test.json: primitives[0]: layer:"},
      {"unknown material", kSmallCommon,
       Edited(place, R"([4, 4, 4], "material": "sand")", R"([4, 4, 4], "material": "snad")"),
       R"(environments/test.json: primitives[1]: material: no material named "snad")"},
      {"unknown shape", kSmallCommon,
       Edited(place, R"({"pos": [0, -0.5, 0])", R"({"shape": "sphere", "pos": [0, -0.5, 0])"),
       "environments/test.json: primitives[0]: shape:"},
      {"a size that is not positive", kSmallCommon, Edited(place, "[24, 1, 24]", "[24, 0, 24]"),
       "environments/test.json: primitives[0]: size:"},
      {"unknown texture", Edited(kSmallCommon, R"("texture": "sand")", R"("texture": "sandd")"), place,
       R"(environments/common.json: materials[name=sand]: texture: no texture named "sandd")"},
      {"a prop's part without a material", Edited(kSmallCommon, R"(, "material": "wood")", ""), place,
       "environments/common.json: props[name=crate].parts[0]: material: missing"},
      {"unknown team", kSmallCommon, Edited(place, R"("team": "enemies")", R"("team": "enemy")"),
       "environments/test.json: spawns[1]: team:"},
      {"no spawns", kSmallCommon, Edited(place, R"("spawns")", R"("spawnz")"),
       "environments/test.json: (top level): spawns: missing"},
      {"an opening past the wall's end", kSmallCommon, withBuilding(R"({"kind": "door", "side": "north", "at": 2.6})"),
       "environments/test.json: buildings[0]: openings: an opening at 2.6 m leaves the 6 m wall"},
      {"overlapping openings", kSmallCommon,
       withBuilding(R"({"kind": "door", "side": "east", "at": 0}, {"kind": "window", "side": "east", "at": 0.8})"),
       "environments/test.json: buildings[0]: openings: openings at 0 and 0.8 m overlap"},
      {"an opening above the top storey", kSmallCommon,
       withBuilding(R"({"kind": "window", "side": "east", "storey": 1})"),
       "environments/test.json: buildings[0].openings[0]: storey: 1 is not below the building's 1 storeys"},
      {"a path of one point", kSmallCommon,
       Edited(place, R"("spawns")", R"("paths": [{"name": "TDMWaypoints", "points": [{"pos": [0, 0, 0]}]}], "spawns")"),
       "environments/test.json: paths[name=TDMWaypoints]: points: a path needs at least two points"},
      {"fog ending before it starts", kSmallCommon,
       Edited(place, R"("spawns")", R"("atmosphere": {"fog": {"start": 80, "end": 40}}, "spawns")"),
       "environments/test.json: atmosphere.fog: end: 40 is not beyond start (80)"},
  };
  // The checks are EXPECTs, so one failing case doesn't hide those after it. Contains with
  // HasSubstr lets an edit cause further problems and lets a case give only the start of its
  // message.
  for (const Case& c : cases) {
    auto env = ParseEnvironment(c.common, c.place);
    EXPECT_FALSE(env) << c.name;
    EXPECT_THAT(env.problems, testing::Contains(HasSubstr(c.problem)))
        << c.name << ": " << testing::PrintToString(env.problems);
  }
}

// The names try a step up the tree, an absolute path, a dot, nothing at all and a space.
TEST(EnvironmentLoad, ANameThatIsNotAPlainWordOpensNoFile) {
  for (const char* name : {"../common", "/etc/passwd", "desert.json", "", "a b"}) {
    auto env = content::LoadEnvironment(name);
    EXPECT_FALSE(env) << name;
    // Exactly one problem means no "cannot be read" came along with it: the name is refused before
    // a file is tried. It is an ASSERT because the next line indexes the list.
    ASSERT_EQ(env.problems.size(), 1u) << name;
    EXPECT_THAT(env.problems[0], HasSubstr("not a plain name")) << name;
  }
  // "moon" passes the name check, so this failure comes from the reading and shows the path made
  // from the name.
  auto missing = content::LoadEnvironment("moon");
  EXPECT_THAT(missing.problems, testing::Contains(HasSubstr("environments/moon.json: cannot be read")));
}

} // namespace
