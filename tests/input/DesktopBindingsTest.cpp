// Desktop bindings: the defaults, and a bindings file with good and bad entries.

#include "support/HeadlessEngine.h"

#include "platform/input/DesktopBindings.h"
#include "platform/input/TouchInputRig.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using namespace engine::input;
using engine::DesktopBindings;
using testing::HasSubstr;

// Entries are matched by the rig's index for the name, not by the text. The result points into b,
// so it is good only while b lives; nullptr means that no entry names the button, which is why
// callers assert before using it.
const std::vector<engine::InputCode>* CodesOf(const DesktopBindings& b, std::string_view button) {
  for (const auto& e : b.buttons)
    if (e.button == engine::TouchInputRig::ButtonIndex(button)) return &e.codes;
  return nullptr;
}

TEST(DesktopBindingsTest, DefaultsCoverTheDesktopKeys) {
  const DesktopBindings b = DesktopBindings::Defaults();
  const struct {
    std::string_view button, key;
  } cases[] = {{kFire, "Mouse Left"}, {kZoom, "Mouse Right"},  {kReload, "R"},        {kJump, "Space"},
               {kCrouch, "C"},        {kSprint, "Left Shift"}, {kGrenadeButton, "G"}, {kBackKey, "Escape"}};
  for (const auto& c : cases) {
    const auto* codes = CodesOf(b, c.button);
    ASSERT_TRUE(codes) << c.button;
    // Contains rather than an exact list, so a default may bind further keys to the same button.
    EXPECT_THAT(*codes, testing::Contains(DesktopBindings::CodeFromName(c.key))) << c.button;
  }
  // Stops the test here if the count differs, since the next check indexes axes[1].
  ASSERT_EQ(b.axes.size(), 2u);
  EXPECT_THAT(b.axes[1].positive,
              testing::ElementsAre(DesktopBindings::CodeFromName("W"), DesktopBindings::CodeFromName("Up")));
}

TEST(DesktopBindingsTest, BadEntriesAreReportedAndKeepTheirDefaults) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "input_bindings.json";
  std::ofstream(file) << R"({
    "buttons": { "Fire": ["Return"], "Reload": ["R", "Mouse Middl"], "Fier": ["F"] },
    "axes": { "Joystick Move X": { "positive": ["L"], "negative": ["J"] }, "Joystick Move Y": 4 },
    "mouseSensitivity": -1
  })";
  std::vector<std::string> problems;
  const DesktopBindings b = DesktopBindings::Load(file, &problems);
  EXPECT_THAT(*CodesOf(b, kFire), testing::ElementsAre(DesktopBindings::CodeFromName("Return")));
  // One of the two names is good and one is bad, and the result is the default list as a whole.
  EXPECT_EQ(*CodesOf(b, kReload), *CodesOf(DesktopBindings::Defaults(), kReload));
  EXPECT_EQ(b.mouseSensitivity, DesktopBindings::Defaults().mouseSensitivity);
  // In the defaults the last axis is the one on W and Up. After the load the last one is the axis
  // bound in the file, so it is looked up from the back and not by its old index.
  EXPECT_EQ(b.axes.back().positive, std::vector<engine::InputCode>{DesktopBindings::CodeFromName("L")});
  for (const std::string& p : problems) EXPECT_THAT(p, HasSubstr(file.string() + ": "));
  // Exactly these four messages may appear, in whatever order. The index in Reload[1] counts from
  // zero, so it points at the second name.
  EXPECT_THAT(problems,
              testing::UnorderedElementsAre(HasSubstr("buttons: Fier: no such button"),
                                            HasSubstr("buttons: Reload[1]: \"Mouse Middl\" is not a key name"),
                                            HasSubstr("axes: Joystick Move Y: expected an object"),
                                            HasSubstr("mouseSensitivity: expected a number")));
}

TEST(DesktopBindingsTest, MalformedFileFallsBackToTheDefaults) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "input_bindings.json";
  // Two braces are left open. The Fire entry is complete in itself, yet it is dropped with the
  // rest of the file.
  std::ofstream(file) << R"({ "buttons": { "Fire": ["Return"] )";
  std::vector<std::string> problems;
  const DesktopBindings b = DesktopBindings::Load(file, &problems);
  EXPECT_EQ(*CodesOf(b, kFire), *CodesOf(DesktopBindings::Defaults(), kFire));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr(file.string()));
  // The same vector is passed again, so its size staying at one shows that this load added
  // nothing.
  EXPECT_TRUE(DesktopBindings::Load(folder.path() / "none.json", &problems).buttons.size() > 0);
  EXPECT_EQ(problems.size(), 1u); // a missing file is no problem
}

} // namespace
