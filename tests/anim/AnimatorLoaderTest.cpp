// Reading animator files: a bad file is refused whole with every problem named by file, entry and
// field; good files beside it still load.
#include "platform/anim/AnimatorLoader.h"

#include "support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::AnimatorSource;
using engine::ReadAnimators;

// A good controller to break one piece at a time: `{STATE}` and the like are replaced per case.
const std::string kWeapon = R"({
  "parameters": [{"name": "Fire", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 1}],
  "clips": [
    {"name": "idle", "length": 1, "loop": true, "tracks": [{"path": "", "keys": [{"time": 0, "position": [0, 0, 0]}]}]},
    {"name": "fire", "length": 0.2, "tracks": [{"path": "kick", "keys": [
      {"time": 0, "position": [0, 0, 0]}, {"time": 0.03, "position": [0, 0.01, -0.04], "rotation": [-5, 0, 0]},
      {"time": 0.2, "position": [0, 0, 0], "rotation": [0, 0, 0]}]}]}],
  "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle"}, {"name": "Fire", "clip": "fire"}],
    "transitions": [{"from": "Any", "to": "Fire", "conditions": [{"parameter": "Fire", "mode": "if"}]},
                    {"from": "Fire", "to": "Idle", "exitTime": 1, "blend": 0.1}]}]})";

// Replaces the first match only and works on its own copy, so the shared source text stays intact
// for other cases.
std::string With(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // A pattern that no longer occurs fails the test instead of quietly checking an unbroken file.
  // The text is then returned unchanged, as replacing at npos would throw.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One broken file and the message it must cause. An empty problem marks the text that is not JSON,
// which is checked by the start of its message.
struct BadFile {
  const char* name;
  std::string text;
  std::string problem; // one of the problems, exactly
};

TEST(AnimatorLoader, RefusesBadFilesNamingFileEntryAndField) {
  // Messages start with the file path. The entry follows, by name where it has one and by index
  // otherwise, as in layers[name=Base].transitions[1].
  const std::string file = "animators/weapon.json: ";
  // A case built with With differs from the good controller in one place, so its problem comes
  // from that change. Limits are tested close by: a key at 0.25 lies outside a clip of length 0.2,
  // and moving the second key from 0.03 to 0 makes it equal to the first, though times must rise
  // strictly.
  const BadFile cases[] = {
      {"misspelt clip", With(kWeapon, R"("clip": "fire")", R"("clip": "Fier")"),
       file + R"(layers[name=Base].states[name=Fire]: clip: unknown clip "Fier")"},
      {"misspelt field", With(kWeapon, R"("blend": 0.1)", R"("blnd": 0.1)"),
       file + "layers[name=Base].transitions[1]: blnd: unknown field (did you mean blend?)"},
      {"unknown state", With(kWeapon, R"("to": "Idle")", R"("to": "Idel")"),
       file + R"(layers[name=Base].transitions[1]: to: unknown state "Idel")"},
      {"unknown parameter", With(kWeapon, R"("parameter": "Fire")", R"("parameter": "Shoot")"),
       file + R"(layers[name=Base].transitions[0].conditions[0]: parameter: unknown parameter "Shoot")"},
      {"a mode that cannot test the type", With(kWeapon, R"("mode": "if")", R"("mode": "equals", "value": 1)"),
       file +
           R"(layers[name=Base].transitions[0].conditions[0]: mode: "equals" cannot test the trigger parameter "Fire")"},
      {"a parameter type", With(kWeapon, R"("type": "trigger")", R"("type": "button")"),
       file + R"(parameters[name=Fire]: type: expected one of float, int, bool, trigger, got "button")"},
      {"a trigger with a default", With(kWeapon, R"("type": "trigger")", R"("type": "trigger", "default": true)"),
       file + "parameters[name=Fire]: default: a trigger starts unset and has no default"},
      {"two parameters of one name", With(kWeapon, R"("name": "Speed")", R"("name": "Fire")"),
       file + R"(parameters[name=Fire]: name: "Fire" is given twice (parameters[0] and parameters[1]))"},
      {"two states of one name",
       With(kWeapon, R"({"name": "Fire", "clip": "fire"})", R"({"name": "Idle", "clip": "fire"})"),
       file + R"(layers[name=Base].states[name=Idle]: name: "Idle" is given twice (states[0] and states[1]))"},
      {"a state called Any", With(kWeapon, R"({"name": "Idle", "clip": "idle"})", R"({"name": "Any", "clip": "idle"})"),
       file + R"(layers[name=Base].states[name=Any]: name: "Any" stands for every state in transitions)"},
      {"a key past the clip's end", With(kWeapon, R"({"time": 0.2, "position")", R"({"time": 0.25, "position")"),
       file + "clips[name=fire].tracks[0].keys[2]: time: expected a number from 0 to 0.2, got 0.25"},
      {"keys out of order", With(kWeapon, R"("time": 0.03)", R"("time": 0)"),
       file + "clips[name=fire].tracks[0].keys[1]: time: 0 is not after the key before it (0)"},
      {"a rotation that is no vector", With(kWeapon, R"("rotation": [-5, 0, 0])", R"("rotation": [-5, 0])"),
       file + "clips[name=fire].tracks[0].keys[1]: rotation: expected [x, y, z], got [-5,0]"},
      {"a transition taken every frame", With(kWeapon, R"("exitTime": 1, )", ""),
       file + "layers[name=Base].transitions[1]: conditions: none and no exitTime: it would be taken every "
              "frame"},
      {"a speed parameter that is not a float",
       With(kWeapon, R"({"name": "Idle", "clip": "idle"})",
            R"({"name": "Idle", "clip": "idle", "speedParameter": "Fire"})"),
       file + R"(layers[name=Base].states[name=Idle]: speedParameter: "Fire" is not a float parameter)"},
      {"a weight on the first layer", With(kWeapon, R"({"name": "Base", )", R"({"name": "Base", "weight": 0.5, )"),
       file + "layers[name=Base]: weight: the first layer always applies in full"},
      {"a length the clip gives",
       With(kWeapon, R"({"name": "Fire", "clip": "fire"})", R"({"name": "Fire", "clip": "fire", "length": 2})"),
       file + "layers[name=Base].states[name=Fire]: length: comes from the clip"},
      {"no states",
       With(kWeapon, R"("states": [{"name": "Idle", "clip": "idle"}, {"name": "Fire", "clip": "fire"}])",
            R"("states": [])"),
       file + "layers[name=Base]: states: none: a layer needs at least one"},
      {"no layers", R"({"parameters": []})", file + "(top level): layers: missing"},
      {"an unknown top-level field", With(kWeapon, R"("parameters")", R"("params": [], "parameters")"),
       file + "(top level): params: unknown field"},
      {"not JSON", "{\"layers\": [", ""},
      {"not an object", "[1, 2]", file + "expected an object at the top level, got [1,2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first argument takes shared clip files, none here. The controller is looked up as
    // "weapon", the file's name without folder and extension.
    const engine::AnimatorLibrary library = ReadAnimators({}, {{"animators/weapon.json", c.text}});
    EXPECT_FALSE(library.controllers.contains("weapon")) << "refused whole";
    // Stops the test on an empty list, since the first element is read below.
    ASSERT_FALSE(library.problems.empty());
    if (c.problem.empty()) {
      // The broken text is 12 characters long, so the parser runs out of input at column 13.
      // Searching backwards from position 0 can only match at the start, which leaves the rest of
      // the message open.
      EXPECT_EQ(library.problems[0].rfind("animators/weapon.json: not valid JSON at line 1, column 13", 0), 0u)
          << library.problems[0];
      continue;
    }
    // Searches the list instead of comparing it whole, because one change can break more than one
    // thing: renaming the Fire state to Idle also leaves transitions that name a missing state.
    EXPECT_NE(std::find(library.problems.begin(), library.problems.end(), c.problem), library.problems.end())
        << "got: " << ::testing::PrintToString(library.problems);
  }
}

TEST(AnimatorLoader, ReportsEveryProblemOfAFileAndKeepsTheGoodFiles) {
  std::string bad = With(kWeapon, R"("clip": "fire")", R"("clip": "Fier")");
  // Builds on the text already broken, not on the good one, so that all three mistakes end up in
  // one file.
  bad = With(bad, R"("blend": 0.1)", R"("blnd": 0.1)");
  bad = With(bad, R"("type": "trigger")", R"("type": "button")");
  const engine::AnimatorLibrary library =
      ReadAnimators({}, {{"animators/broken.json", bad}, {"animators/weapon.json", kWeapon}});
  // Exactly one problem for each mistake. The condition that tests Fire adds no fourth, although
  // that parameter's type was refused, and the good file adds none.
  EXPECT_EQ(library.problems.size(), 3u) << ::testing::PrintToString(library.problems);
  EXPECT_FALSE(library.controllers.contains("broken"));
  ASSERT_TRUE(library.controllers.contains("weapon"));
  // Both states are there, so the good controller is complete despite the broken file read before
  // it.
  EXPECT_EQ(library.controllers.at("weapon")->layers[0].states.size(), 2u);
}

// Covers two ways to reuse content: a controller that plays clips from a shared file, and one that
// takes everything from a base controller except the clips it replaces.
TEST(AnimatorLoader, SharedClipsAndControllersOnABase) {
  const std::string shared = R"({"clips": [{"name": "wave", "length": 1, "loop": true,
    "tracks": [{"path": "arm", "keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 0, 0]}]}]}]})";
  // Defines no clip itself, so "wave" can only come from the shared file.
  const std::string waving = R"({"layers": [{"name": "Base", "states": [{"name": "Wave", "clip": "wave"}]}]})";
  // Has neither parameters nor layers. Its "fire" clip takes the place of the base's clip of that
  // name, with a length of 0.15 instead of 0.2.
  const std::string pistol = R"({"base": "weapon", "clips": [
    {"name": "fire", "length": 0.15, "tracks": [{"path": "slide", "keys": [{"time": 0, "position": [0, 0, -0.01]}]}]}]})";
  // The one on a base comes first: it waits for its base.
  const engine::AnimatorLibrary library = ReadAnimators(
      {{"animators/clips/people.json", shared}},
      {{"animators/pistol.json", pistol}, {"animators/waving.json", waving}, {"animators/weapon.json", kWeapon}});
  // The message is evaluated only when the assertion fails, so front is not called on an empty
  // list.
  ASSERT_TRUE(library.problems.empty()) << library.problems.front();
  const auto& p = *library.controllers.at("pistol");
  EXPECT_EQ(p.name, "pistol");
  // State 1 is Fire, in the order the base lists its states. A length of 0.2 here would mean the
  // base's clip was still in use.
  EXPECT_FLOAT_EQ(p.layers[0].states[1].length, 0.15f) << "its own fire clip";
  // The pistol file brings no idle clip, so its first state must keep the one the base plays.
  EXPECT_EQ(p.layers[0].states[0].clip, library.controllers.at("weapon")->layers[0].states[0].clip)
      << "the base's idle";
  // The base moves only the root and "kick", so "slide" shows that the targets were worked out
  // again from the replacing clip.
  EXPECT_NE(std::find(p.targets.begin(), p.targets.end(), "slide"), p.targets.end()) << "channels follow its own clips";
  EXPECT_EQ(library.controllers.at("waving")->targets, std::vector<std::string>{"arm"});

  // Each text stands in for the pistol file beside a good weapon file. A replacing clip must match
  // one the base plays, so a misspelt name is reported and not ignored.
  const BadFile onBase[] = {
      {"an unknown base", R"({"base": "rifle", "clips": []})",
       R"(animators/pistol.json: (top level): base: unknown controller "rifle")"},
      {"a clip the base does not play", With(pistol, R"("name": "fire")", R"("name": "shoot")"),
       R"(animators/pistol.json: (top level): clips: the base "weapon" plays no clip "shoot")"},
      {"layers of its own", R"({"base": "weapon", "layers": []})",
       R"(animators/pistol.json: (top level): layers: comes from the base "weapon")"},
  };
  for (const auto& c : onBase) {
    SCOPED_TRACE(c.name);
    // The base is listed first this time, while the load above had it last; either order has to
    // work.
    const engine::AnimatorLibrary l =
        ReadAnimators({}, {{"animators/weapon.json", kWeapon}, {"animators/pistol.json", c.text}});
    EXPECT_FALSE(l.controllers.contains("pistol"));
    EXPECT_NE(std::find(l.problems.begin(), l.problems.end(), c.problem), l.problems.end())
        << ::testing::PrintToString(l.problems);
  }
  // Two shared files define the same clip name. The second definition is reported and the first is
  // kept, so a controller that plays the clip still loads.
  const engine::AnimatorLibrary clash = ReadAnimators(
      {{"animators/clips/a.json", shared}, {"animators/clips/b.json", shared}}, {{"animators/waving.json", waving}});
  EXPECT_NE(
      std::find(clash.problems.begin(), clash.problems.end(),
                R"(animators/clips/b.json: clips[name=wave]: name: "wave" is defined in another clip file already)"),
      clash.problems.end())
      << ::testing::PrintToString(clash.problems);
  EXPECT_TRUE(clash.controllers.contains("waving")) << "the first file's clip stands";
}

// Goes through real files, where the tests above pass text directly. Controllers lie in the folder
// itself, beside a "clips" subfolder that is left empty here and causes no problem.
TEST(AnimatorLoader, AFolderOnDiskLoadsItsClipsAndControllers) {
  testing_support::TempFolder temp;
  const auto folder = temp.path() / "animators";
  std::filesystem::create_directories(folder / "clips");
  // Each stream is a temporary that closes at the end of its statement, so the contents are on
  // disk before the folder is read.
  std::ofstream(folder / "weapon.json") << kWeapon;
  std::ofstream(folder / "broken.json") << "{";
  std::ofstream(folder / "notes.txt") << "not read";
  const engine::AnimatorLibrary library = engine::LoadAnimatorFolder(folder);
  EXPECT_TRUE(library.controllers.contains("weapon"));
  // Only the broken file is reported, which also shows that the text file was passed over.
  ASSERT_EQ(library.problems.size(), 1u);
  // The path in the message starts at the animators folder, not at the temporary folder around it.
  EXPECT_EQ(library.problems[0].rfind("animators/broken.json: not valid JSON at line 1", 0), 0u) << library.problems[0];

  // A folder that does not exist gives an empty library with one problem, so the caller learns of
  // it from the list.
  const engine::AnimatorLibrary missing = engine::LoadAnimatorFolder(temp.path() / "nowhere");
  EXPECT_TRUE(missing.controllers.empty());
  ASSERT_EQ(missing.problems.size(), 1u);
}

} // namespace
