// The on-screen controls of the shipped gameplay scene, driven by pointer presses and drags the way a
// finger or the free mouse drives them, on the 1280x720 reference screen.
#include "support/HeadlessEngine.h"

#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/input/OnScreenButton.h"
#include "platform/input/OnScreenLookArea.h"
#include "platform/ui/Image.h"
#include "player/InputControl.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <set>
#include <string>

namespace {
namespace names = engine::input;

class TouchControls : public testing_support::HeadlessEngine {
protected:
  TouchControls() {
    InstallGameSystems(engine, {});
    content::RegisterScenes(engine);
  }

  // Starts level 2 (no intro) with the chosen layout, as START does.
  void Start(bool inverted) {
    GameManager::Instance().currentLevelNumber = 2;
    GameManager::Instance().SetInvertControle(inverted ? 1 : 0);
    engine.LoadScene("GamePlay");
    Step(2);
    flow = GameManager::Instance().gamePlayHandler();
    ASSERT_NE(flow, nullptr);
    flow->StartGame();
    flow->SetInverrtControleGP();
    Step(2); // lays the widgets out; the controls follow them
  }

  engine::InputSystem& input() { return *engine::InputSystem::Of(engine); }
  engine::TouchInputRig& rig() { return input().rig(); }
  engine::SceneObject& layout(bool inverted) { return *flow->GamePLayControles[inverted ? 1 : 0]; }

  static glm::vec2 Centre(const engine::OnScreenControl& c) {
    const glm::vec4 a = c.PixelArea();
    return {a.x + a.z / 2, a.y + a.w / 2};
  }

  GamePlayHandler* flow = nullptr;
};

TEST_F(TouchControls, EveryButtonOnScreenHoldsItsRigNameAndShowsItIsPressed) {
  Start(false);
  std::vector<engine::OnScreenButton*> buttons;
  layout(false).GetComponentsInChildren(buttons);
  const std::set<std::string> expected{std::string(names::kFire),     std::string(names::kZoom),
                                       std::string(names::kReload),   std::string(names::kJump),
                                       std::string(names::kCrouch),   std::string(names::kSprint),
                                       std::string(names::kFireMode), std::string(names::kSelectNextWeapon)};
  std::set<std::string> onScreen;
  for (engine::OnScreenButton* b : buttons) onScreen.insert(b->button);
  EXPECT_EQ(onScreen, expected) << "the grenade is the HUD's own button, with its lock, not a touch control";

  for (engine::OnScreenButton* b : buttons) {
    SCOPED_TRACE(b->button);
    const auto* face = b->object().GetComponent<engine::Image>();
    EXPECT_NEAR(face->color.a, 0.6f, 1e-4f) << "at rest";
    input().PointerDown(7, Centre(*b));
    Step();
    EXPECT_TRUE(rig().GetButtonDown(b->button));
    for (const std::string& other : expected) {
      EXPECT_EQ(rig().GetButton(other), other == b->button) << other;
    }
    EXPECT_FLOAT_EQ(face->color.a, 1) << "pressed";
    input().PointerUp(7, Centre(*b));
    Step();
    EXPECT_TRUE(rig().GetButtonUp(b->button));
  }
}

TEST_F(TouchControls, StickDragMovesAndLookDragTurns) {
  Start(false);
  // The stick is 180 across, 24 in from the bottom left: its centre is (114, 114), its reach 90.
  struct Drag {
    glm::vec2 to;
    glm::vec2 axes;
  };
  const Drag drags[] = {{{114 + 45, 114}, {0.5f, 0}},
                        {{114, 114 - 90}, {0, -1}},
                        {{114 + 300, 114 + 400}, {0.6f, 0.8f}}, // past the rim: at most 1 long
                        {{114 - 30, 114 + 60}, {-1.f / 3, 2.f / 3}}};
  for (const Drag& d : drags) {
    input().PointerDown(1, {114, 114});
    input().PointerMove(1, d.to);
    Step();
    EXPECT_NEAR(rig().GetAxisRaw(names::kMoveX), d.axes.x, 1e-4f);
    EXPECT_NEAR(rig().GetAxisRaw(names::kMoveY), d.axes.y, 1e-4f);
    input().PointerUp(1, d.to);
    Step();
    EXPECT_FLOAT_EQ(rig().GetAxisRaw(names::kMoveX), 0);
  }

  auto* look = layout(false).GetComponentInChildren<engine::OnScreenLookArea>();
  ASSERT_NE(look, nullptr);
  input().PointerDown(2, {900, 400});
  input().PointerMove(2, {930, 390});
  Step();
  EXPECT_FLOAT_EQ(rig().GetAxisRaw(names::kMouseX), 30 * look->sensitivity);
  EXPECT_FLOAT_EQ(rig().GetAxisRaw(names::kMouseY), -10 * look->sensitivity);
  Step();
  EXPECT_FLOAT_EQ(rig().GetAxisRaw(names::kMouseX), 0) << "a resting finger turns nothing";
}

// A finger's drag across the look area turns the view by its length, however the frames split it:
// fast or slow, at the desktop's frame rate or a slow phone's.
TEST_F(TouchControls, ALookDragTurnsByItsLengthWhateverTheFrameRate) {
  Start(false);
  auto* look = layout(false).GetComponentInChildren<engine::OnScreenLookArea>();
  auto* control = engine.FindObjectOfType<InputControl>();
  ASSERT_NE(look, nullptr);
  ASSERT_NE(control, nullptr);
  struct Drag {
    int moves;
    float pixelsPerMove, frameSeconds;
  };
  for (const Drag d : {Drag{1, 120, 1 / 60.f}, Drag{12, 10, 0.1f}, Drag{120, 1, 1 / 60.f}, Drag{4, 30, 0.25f}}) {
    SCOPED_TRACE(testing::Message() << d.moves << " moves of " << d.pixelsPerMove << " px, " << d.frameSeconds
                                    << " s a frame");
    glm::vec2 at{900, 400};
    input().PointerDown(2, at);
    float turned = 0;
    for (int i = 0; i < d.moves; ++i) {
      at.x += d.pixelsPerMove;
      input().PointerMove(2, at);
      engine.RunFrames(1, d.frameSeconds);
      turned += control->lookX;
    }
    input().PointerUp(2, at);
    Step();
    EXPECT_NEAR(turned, 120 * look->sensitivity, 1e-3f);
  }
}

TEST_F(TouchControls, SwitchingTheControlsOffLetsGoOfWhatTheyHeld) {
  Start(false);
  input().PointerDown(1, {114, 114});
  input().PointerMove(1, {114, 204});
  input().PointerDown(2, {1196, 84}); // fire, 120 across in the bottom-right corner
  Step();
  ASSERT_TRUE(rig().GetButton(names::kFire));
  ASSERT_NEAR(rig().GetAxisRaw(names::kMoveY), 1, 1e-4f);
  flow->GamePlayControlesOff(); // as the pause and the end panels do
  Step();
  EXPECT_TRUE(rig().GetButtonUp(names::kFire));
  EXPECT_FLOAT_EQ(rig().GetAxisRaw(names::kMoveY), 0);
}

TEST_F(TouchControls, TheInvertedLayoutMirrorsLeftAndRight) {
  struct Press {
    bool inverted;
    glm::vec2 at;
    bool fires, moves;
  };
  const Press presses[] = {{false, {1196, 84}, true, false},
                           {false, {114 + 45, 114}, false, true},
                           {true, {84, 84}, true, false},
                           {true, {1280 - 114 + 45, 114}, false, true},
                           {true, {114 + 45, 114}, false, false}}; // where the normal stick was, it looks
  for (const Press& p : presses) {
    SCOPED_TRACE(testing::Message() << "inverted " << p.inverted << " at " << p.at.x << "," << p.at.y);
    Start(p.inverted);
    EXPECT_EQ(layout(false).activeSelf(), !p.inverted);
    EXPECT_EQ(layout(true).activeSelf(), p.inverted);
    // On the stick a press (not a drag) already sets the knob: a press 45 right of centre reads 0.5.
    input().PointerDown(1, p.at);
    Step();
    EXPECT_EQ(rig().GetButton(names::kFire), p.fires);
    EXPECT_NEAR(rig().GetAxisRaw(names::kMoveX), p.moves ? 0.5f : 0, 1e-4f);
    input().PointerUp(1, p.at);
    Step();
  }
}

} // namespace
