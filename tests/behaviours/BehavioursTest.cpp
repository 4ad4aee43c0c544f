// The reusable behaviours, run frame by frame: blinking, the clock, typing, the fill bar, level
// gating, drag rotation and the turning sky.
#include "support/HeadlessEngine.h"

#include "behaviours/AutoAnimatorspeed.h"
#include "behaviours/AutoEnable.h"
#include "behaviours/AutoEnableRepeat.h"
#include "behaviours/AutoTimerHandler.h"
#include "behaviours/AutoTyping.h"
#include "behaviours/Drage_RotateObj.h"
#include "behaviours/FillBarHelpingScript.h"
#include "behaviours/SkyBoxGeneric.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorLoader.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sky.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "state/GameManager.h"

#include <string>
#include <vector>

namespace {

// Adds the store system to the headless engine and gives the tests a way to set components up
// before they are activated. Tests advance the engine by frames at 60 a second and read the
// results from the components.
class Behaviours : public testing_support::HeadlessEngine {
protected:
  // Initialised after the base class that holds the engine, so the store is in place before a test
  // body runs.
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>().prefs();

  // An inactive object, so components are set up before they are created, as in a scene.
  engine::SceneObject* Prepare(const char* name) {
    auto* o = Make(name);
    o->SetActive(false);
    return o;
  }
  double Now() const { return engine.time().time; }
};

// The expected run is on at 2 s, off at 4, on at 4.02, off at 6.02, on at 6.04, off at 8.04 and on
// for good at 8.06. The 12 s loop leaves almost four more seconds in which a surplus flash would
// show.
TEST_F(Behaviours, AutoEnableRepeatFlashesThreeTimesAndThenStaysOn) {
  auto* o = Prepare("Warning");
  auto* image = o->AddComponent<engine::Image>();
  auto* blink = o->AddComponent<AutoEnableRepeat>();
  blink->useMaxRepeat = true;
  image->SetEnabled(false);
  o->SetActive(true);
  std::vector<double> ons, offs;
  bool was = false;
  for (int frame = 0; frame < 12 * 60; ++frame) {
    Step();
    // Only changes are recorded, each at the time of the frame that first shows it. That makes a
    // time up to one frame late, about 0.017 s, which the 0.02 tolerances cover.
    if (image->enabled() != was) (image->enabled() ? ons : offs).push_back(Now());
    was = image->enabled();
  }
  ASSERT_EQ(ons.size(), 4u) << "three flashes, then on for good";
  ASSERT_EQ(offs.size(), 3u);
  EXPECT_NEAR(ons[0], 2.0, 0.02) << "after the start delay";
  for (size_t k = 0; k < offs.size(); ++k) {
    EXPECT_NEAR(offs[k] - ons[k], 2.0, 0.02) << "on for repeatDelay";
    EXPECT_NEAR(ons[k + 1] - offs[k], 0.02, 0.02) << "off for offDelay";
  }
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(blink->counter, 3);
}

// A looping one-second state "Spin", so the playback speed shows in its normalised time.
std::shared_ptr<const engine::AnimatorController> SpinController() {
  // The controller is built from JSON held in memory, so no asset files are needed. The returned
  // shared pointer keeps it alive after the local library is gone.
  const engine::AnimatorLibrary library =
      engine::ReadAnimators({}, {{"animators/spin.json", R"({"clips": [{"name": "spin", "length": 1, "loop": true,
            "tracks": [{"path": "", "keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 180, 0]}]}]}],
            "layers": [{"name": "Base", "states": [{"name": "Spin", "clip": "spin"}]}]})"}});
  EXPECT_TRUE(library.problems.empty());
  return library.controllers.at("spin");
}

TEST_F(Behaviours, AutoAnimatorspeedSetsThePlaybackSpeedAfterItsDelayOnEachActivation) {
  engine.AddSystem<engine::AnimationSystem>();
  auto* o = Prepare("Spinner");
  auto* own = o->AddComponent<engine::Animator>();
  own->SetController(SpinController());
  auto* speed = o->AddComponent<AutoAnimatorspeed>();
  speed->startDelay = 1;
  speed->animName = "Spin";
  o->SetActive(true);
  StepSeconds(0.9);
  EXPECT_EQ(own->speed, 1.f) << "not before the delay";
  StepSeconds(0.2);
  EXPECT_EQ(own->speed, 1.5f) << "its own animator, when none is set";
  // The clip lasts one second and normalised time keeps counting through its loops, so one second
  // at speed 1.5 must add 1.5.
  const float before = own->GetCurrentStateInfo(0).normalizedTime;
  StepSeconds(1);
  EXPECT_NEAR(own->GetCurrentStateInfo(0).normalizedTime - before, 1.5f, 0.02f) << "plays half as fast again";

  // Another object's animator; deactivating before the delay cancels, reactivating starts it again.
  auto* other = Make("Other")->AddComponent<engine::Animator>();
  other->SetController(SpinController());
  speed->animator = other;
  speed->animSpeed = 0.5f;
  // Switching off and on begins a fresh activation, now with the other animator and speed.
  o->SetActive(false);
  o->SetActive(true);
  StepSeconds(0.5);
  o->SetActive(false);
  // Half of the one-second delay was left when the object went inactive. A wait that survived this
  // would run out within the second and change the speed.
  StepSeconds(1);
  EXPECT_EQ(other->speed, 1.f) << "cancelled with its object";
  o->SetActive(true);
  // Slightly more than the full delay, because the wait starts from the beginning on each
  // activation.
  StepSeconds(1.05);
  EXPECT_EQ(other->speed, 0.5f);
}

TEST_F(Behaviours, AutoTimerHandlerCountsUpAndCompletesOnce) {
  auto* o = Prepare("Clock");
  auto* label = o->AddComponent<engine::Text>();
  auto* timer = o->AddComponent<AutoTimerHandler>();
  auto* bar = o->CreateChild("Bar")->AddComponent<engine::Image>();
  timer->TimeText = label;
  timer->TimefillBar = bar;
  timer->maxTime = 10;
  std::vector<double> completed;
  timer->onTimeComplete.Add([&] { completed.push_back(Now()); });
  o->SetActive(true);
  // After 5.5 s the label drops the fraction and shows five seconds, while the bar shows 5.5 / 10
  // = 0.55.
  StepSeconds(5.5);
  EXPECT_EQ(label->text, "00:05");
  EXPECT_NEAR(bar->fillAmount, 0.55f, 0.01f);
  // The clock is now 2.5 s past its limit, so a completion that fired on every later frame would
  // be counted many times.
  StepSeconds(7);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_GT(completed[0], 10.0);
  EXPECT_LT(completed[0], 10.1);
  EXPECT_EQ(label->text, "00:00");
}

TEST_F(Behaviours, AutoTimerHandlerCountingDownNeverShowsANegativeClock) {
  auto* o = Prepare("Bomb");
  auto* label = o->AddComponent<engine::Text>();
  auto* timer = o->AddComponent<AutoTimerHandler>();
  timer->TimeText = label;
  timer->forwardTime = false;
  timer->maxTime = 65;
  int completions = 0;
  timer->onTimeComplete.Add([&] { ++completions; });
  o->SetActive(true);
  StepSeconds(1.5);
  // 65 - 1.5 leaves 63.5 s, shown as one minute and three whole seconds.
  EXPECT_EQ(label->text, "01:03");
  // Together with the first 1.5 s this runs 66.5 s, so the label is also checked on the frames
  // after the count has passed zero.
  for (int frame = 0; frame < 65 * 60; ++frame) {
    Step();
    ASSERT_EQ(label->text.find('-'), std::string::npos) << label->text;
  }
  EXPECT_EQ(completions, 1);
}

// The distinct texts expected in order, beginning with the one on show straight after activation.
struct TypingCase {
  TypingTextType type;
  std::vector<std::string> steps;
};

TEST_F(Behaviours, AutoTypingShowsEachStepATypingDelayApartThenFiresItsHook) {
  const TypingCase cases[] = {{TypingTextType::Forward, {"", "a", "ab", "abc"}},
                              {TypingTextType::Backward, {"", "abc", "ab", "a", ""}}};
  for (const auto& c : cases) {
    auto* o = Prepare("Objective");
    auto* text = o->AddComponent<engine::Text>();
    text->text = "abc";
    auto* typing = o->AddComponent<AutoTyping>();
    typing->TypingType = c.type;
    int done = 0;
    typing->onTypingComplete.Add([&] { ++done; });
    o->SetActive(true);
    // Read before any frame has run: activation itself must already have blanked the prepared
    // text.
    std::vector<std::string> seen{text->text};
    std::vector<double> at{Now()};
    for (int frame = 0; frame < 30; ++frame) {
      Step();
      if (text->text != seen.back()) seen.push_back(text->text), at.push_back(Now());
    }
    EXPECT_EQ(seen, c.steps);
    // Starts at the second letter change, since the gap from activation to the first one is not
    // held to the typing delay. The 0.017 tolerance is one frame.
    for (size_t k = 2; k < at.size(); ++k) EXPECT_NEAR(at[k] - at[k - 1], 0.03, 0.017) << "step " << k;
    EXPECT_EQ(done, 1);
    o->SetActive(false);
    engine.Destroy(o);
  }
}

TEST_F(Behaviours, FillBarHelpingScriptHidesItsObjectAtNinetyFivePercent) {
  auto* o = Prepare("Reloading");
  auto* bar = o->AddComponent<engine::Image>();
  auto* fill = o->AddComponent<FillBarHelpingScript>();
  fill->reloadingBar = bar;
  o->SetActive(true);
  while (o->activeSelf() && Now() < 2) Step();
  // Filling takes one second for the whole bar, so 95 percent falls at 0.95 s. The allowance is
  // one and a half frames, and the loop's limit of 2 s ends the test if the object never hides.
  EXPECT_NEAR(Now(), 0.95, 1.5 / 60) << "the first frame at or after 0.95 s";
  EXPECT_FALSE(o->activeSelf());
  // The timer is cleared when the object hides, but the bar image keeps its last fill.
  EXPECT_EQ(fill->fillTime, 0.f) << "ready for the next reload";
  EXPECT_GE(bar->fillAmount, 0.95f);
}

// With the number 3, levels 1 to 3 must stay closed and 4 and 5 must open; the named level itself
// is not included.
TEST_F(Behaviours, AutoEnableAfterwardOpensOnlyTheLevelsAfterItsNumber) {
  for (int level = 1; level <= 5; ++level) {
    GameManager::Instance().currentLevelNumber = level;
    auto* target = Make("Hint");
    target->SetActive(false);
    auto* o = Prepare("Gate");
    auto* gate = o->AddComponent<AutoEnable>();
    gate->useLevelwise = gate->enableAfterward = true;
    gate->LevelNumber = 3;
    gate->enablObject = target;
    o->SetActive(true);
    // The same wait is enough for levels 4 and 5 to open, so a target still closed after it was
    // refused by the gate.
    StepSeconds(3.1);
    EXPECT_EQ(target->activeSelf(), level >= 4) << "level " << level;
  }
}

TEST_F(Behaviours, DragRotationTurnsWhileDraggedAndReturnsHome) {
  auto& ui = engine.AddSystem<engine::UiSystem>(glm::vec2(800, 600));
  auto* canvas = Make("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* model = Make("Gun");
  auto* pad = canvas->CreateChild("DragArea");
  pad->SetActive(false);
  // Stretched over its parent so that the pointer positions below land on the pad.
  pad->AddComponent<engine::RectTransform>()->Stretch();
  pad->AddComponent<engine::Image>();
  auto* rotate = pad->AddComponent<Drage_RotateObj>();
  rotate->dragType = DragType::LeftRight;
  rotate->directionType = DirectionType::Up;
  rotate->objectToRotate = model;
  pad->SetActive(true);
  Step();

  ui.PointerDown(0, {300, 300});
  ui.PointerMove(0, {330, 300});
  // The pointer moves once and then rests, yet the model keeps turning by the held distance: 30 ×
  // 5 / 60 is 2.5 degrees a frame, or about 25 over ten frames. Turning only on the frame of the
  // move would stay below 10.
  Step(10);
  const float turned = glm::degrees(glm::angle(model->transform.localRotation()));
  EXPECT_GT(turned, 10.f) << "30 px × 5 × dt per frame, about the up axis";
  EXPECT_NEAR(std::fabs(model->transform.up().y), 1.f, 1e-4f);
  ui.PointerUp(0, {330, 300});
  Step();
  EXPECT_FALSE(rotate->isDrag);
  float previous = glm::degrees(glm::angle(model->transform.localRotation()));
  for (int frame = 0; frame < 25 * 60; ++frame) {
    Step();
    const float now = glm::degrees(glm::angle(model->transform.localRotation()));
    // The angle has no sign, so swinging past the home position would make it grow again and fail
    // here.
    ASSERT_LE(now, previous + 1e-4f);
    previous = now;
  }
  EXPECT_LT(previous, turned * 0.01f) << "back home";
}

TEST_F(Behaviours, SkyBoxGenericTurnsTheScenesSkyAndStartsOverPastAFullTurn) {
  auto& render = engine.AddSystem<engine::RenderSystem>(engine);
  // The behaviour writes its angle into the scene's sky material, so there has to be one before
  // the sky object is activated.
  render.settings().skybox = engine::MakeSkyMaterial({});
  const struct {
    bool restart;
    float after; // rotaionValue once it passes 360
  } cases[] = {{true, 0}, {false, -360}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.restart ? "restart" : "from -360");
    auto* o = Prepare("Sky");
    auto* sky = o->AddComponent<SkyBoxGeneric>();
    sky->useSkyRotation = true;
    sky->useSkyRestart = c.restart;
    float heard = -1;
    sky->onRotation.Add(*sky, [&](float v) { heard = v; });
    o->SetActive(true);
    Step(120);
    EXPECT_NEAR(sky->rotaionValue, 2, 0.02f) << "one degree a second";
    EXPECT_FLOAT_EQ(render.settings().skybox->GetFloat(engine::kSkyRotation), sky->rotaionValue);
    EXPECT_FLOAT_EQ(heard, sky->rotaionValue);
    // One frame adds 1/60 of a degree, giving about 360.016. The excess is dropped, so the value
    // lands exactly on the restart angle.
    sky->rotaionValue = 359.999f;
    Step();
    EXPECT_FLOAT_EQ(sky->rotaionValue, c.after);
    EXPECT_FLOAT_EQ(render.settings().skybox->GetFloat(engine::kSkyRotation), c.after);
    // The hook holds a reference to this iteration's local, so the sky object is destroyed, and a
    // frame run, before that local goes out of scope. It also leaves the next case as the only one
    // turning the material.
    engine.Destroy(o);
    Step();
  }
}

} // namespace
