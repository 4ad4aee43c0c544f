// The HUD layout: moved and resized in the pause screen's editor by pointer drags in the shipped
// gameplay scene, saved to the data folder and found again on the next start; RESET; and a layout
// file with bad entries or no JSON at all, reported by file and entry, the rest kept.
#include "GamePlayRun.h"

#include "loadout/HudLayoutEditor.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using testing::HasSubstr;

// These tests change the HUD through the same steps a player takes, then compare each control's
// placement with its defaults or with what was saved. The helpers look the controls and the editor
// up afresh on every call, because a replay reloads the scene and replaces those objects. The
// bad-file tests write the layout file before Start, so the scene finds it when it loads. They
// then call LoadHudLayout themselves to see the reported problems.
class HudLayout : public testing_support::GamePlayRun {
protected:
  std::filesystem::path file() const { return folder.path() / "hud_layout.json"; }
  // An unknown key records a failure but doesn't stop the test. The first control is returned so
  // that the reference stays valid, which needs at least one control in the scene.
  HudLayoutItem& Item(std::string_view key) {
    for (HudLayoutItem* item : HudLayoutItems(engine))
      if (item->key == key) return *item;
    ADD_FAILURE() << "no control " << key;
    return *HudLayoutItems(engine).front();
  }
  // Reads the rectangle from the last layout, so a placement changed in this frame shows here only
  // after a Step.
  glm::vec2 Centre(std::string_view key) {
    const engine::UiRect r = Item(key).object().GetComponent<engine::RectTransform>()->laidOutRect();
    return r.min + r.size() * 0.5f;
  }
  HudLayoutEditor& editor() { return *engine.FindObjectOfType<HudLayoutEditor>(); }
  void OpenEditor() {
    flow->Pause();
    Step();
    Press(*flow->PausePanel, "Controls");
    Press(Panel("ControlsPanel").transform.Find("Frame/Body")->object(), "HudLayout");
    ASSERT_TRUE(editor().isOpen());
  }
  engine::InputSystem& input() { return *engine::InputSystem::Of(engine); }
};

TEST_F(HudLayout, ADraggedAndResizedControlIsWhereItWasLeftOnTheNextStart) {
  game.SetInvertControle(0);
  Start();
  const glm::vec2 fire = Centre("NormalControls/Fire");
  const glm::vec2 home = Item("NormalControls/Fire").placement().position;
  OpenEditor();
  input().PointerDown(3, fire);
  Step();
  // Both moves are offsets from the starting point, not from each other. The first gets the drag
  // past its threshold, and the second, at (-200, 100), is where the finger ends up.
  input().PointerMove(3, fire + glm::vec2(-60, 40));
  Step();
  input().PointerMove(3, fire + glm::vec2(-200, 100));
  Step();
  input().PointerUp(3, fire + glm::vec2(-200, 100));
  Step();
  EXPECT_EQ(editor().selected(), &Item("NormalControls/Fire"));
  Press(*editor().panel, "Bigger");
  Press(*editor().panel, "Done");
  EXPECT_FALSE(editor().isOpen());
  EXPECT_TRUE(Panel("ControlsPanel").activeSelf()) << "back to the controls";
  // Kept as a copy, since the replay below destroys the control it was read from.
  const HudPlacement moved = Item("NormalControls/Fire").placement();
  // The tolerance covers the part of the drag spent on the threshold: 200 to the left may arrive
  // as 188, but not less.
  EXPECT_NEAR(moved.position.x, home.x - 200, 12) << "followed the finger (less the drag threshold)";
  EXPECT_NEAR(moved.position.y, home.y + 100, 12);
  EXPECT_FLOAT_EQ(moved.scale, 1.1f);
  Step();
  EXPECT_NEAR(glm::distance(Centre("NormalControls/Fire"), fire + glm::vec2(-200, 100)), 0, 14)
      << "the button and its touch area moved at once";

  Replay();
  EXPECT_EQ(Item("NormalControls/Fire").placement(), moved) << "found again on the next start";
  // An untouched control must stay at its defaults, so saving one moved control can't disturb the
  // others.
  EXPECT_EQ(Item("NormalControls/Reload").placement(), Item("NormalControls/Reload").defaults());

  OpenEditor();
  Press(*editor().panel, "Reset");
  EXPECT_EQ(Item("NormalControls/Fire").placement(), Item("NormalControls/Fire").defaults());
  EXPECT_TRUE(CurrentHudLayout(engine).empty());
  std::vector<std::string> problems;
  // Fire is passed as a known control, so an entry still saved for it would be returned here
  // instead of being rejected as unknown.
  EXPECT_TRUE(LoadHudLayout(file(), {"NormalControls/Fire"}, problems).empty()) << "the reset is saved";
  EXPECT_TRUE(problems.empty());
}

TEST_F(HudLayout, ABadEntryIsReportedAndKeepsItsDefaultTheRestApply) {
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // Start.
  std::ofstream(file()) << R"({ "controls": {
    "NormalControls/Jump": { "position": [-300, 260], "scale": 1.5 },
    "NormalControls/Fier": { "position": [0, 0] },
    "NormalControls/Fire": { "position": [-84, 84], "scale": 9 },
    "NormalControls/Zoom": { "position": "left" },
    "HUD/Grenade": { "position": [5000, 0] }
  } })";
  Start();
  EXPECT_EQ(Item("NormalControls/Jump").placement(), (HudPlacement{{-300, 260}, 1.5f}));
  // Fire has a well-formed position and only its scale is refused, yet the entry as a whole is
  // dropped.
  for (const char* key : {"NormalControls/Fire", "NormalControls/Zoom", "HUD/Grenade"}) {
    EXPECT_EQ(Item(key).placement(), Item(key).defaults()) << key;
  }
  std::vector<std::string> known;
  // The known keys come from the running scene, which is why the misspelt "Fier" counts as no such
  // control.
  for (const HudLayoutItem* item : HudLayoutItems(engine)) known.push_back(item->key);
  std::vector<std::string> problems;
  LoadHudLayout(file(), known, problems);
  EXPECT_THAT(problems, testing::UnorderedElementsAre(
                            HasSubstr("hud_layout.json: controls: NormalControls/Fier: no such control"),
                            HasSubstr("hud_layout.json: controls.NormalControls/Fire: scale:"),
                            HasSubstr("hud_layout.json: controls.NormalControls/Zoom: position:"),
                            HasSubstr("hud_layout.json: controls.HUD/Grenade: position: off the screen")));
}

TEST_F(HudLayout, AFileThatIsNoLayoutLeavesEveryControlAtItsDefault) {
  // The JSON breaks off inside an entry, so there is nothing to keep from it.
  std::ofstream(file()) << R"({ "controls": { "NormalControls/Jump": )";
  Start();
  for (const HudLayoutItem* item : HudLayoutItems(engine)) {
    EXPECT_EQ(item->placement(), item->defaults()) << item->key;
  }
  std::vector<std::string> problems;
  // No known keys are needed: the text fails to parse, and that must be the one problem reported,
  // with no entry errors after it.
  LoadHudLayout(file(), {}, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("hud_layout.json: not valid JSON"));
}

} // namespace
