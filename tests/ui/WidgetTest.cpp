// Buttons and their interactable gate, pointer drags, sliders, toggles, scroll views, fills,
// the back key and sprites.
#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {

using testing_support::UiFixture;

// The button covers (60,80) to (140,120). Members are built in declaration order, so `object` has
// to stay above `button`, which is added to it.
class Buttons : public UiFixture {
protected:
  engine::SceneObject* object = Widget("Button", canvas, {100, 100}, {80, 40});
  engine::Button* button = object->AddComponent<engine::Button>();
  int clicks = 0;
  void SetUp() override {
    button->onClick.Add([this] { ++clicks; });
  }
};

TEST_F(Buttons, ATapOnAnInteractableButtonClicksOnceAndThroughItsLabel) {
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  auto* label = object->CreateChild("Label");
  // Stretched over the whole button and drawn above it, the label is what the next tap meets
  // first; the click has to travel up to the parent.
  label->AddComponent<engine::RectTransform>()->Stretch();
  label->AddComponent<engine::Text>()->text = "Play";
  Tap({90, 95});
  EXPECT_EQ(clicks, 2) << "the label's touch goes up to the button";
  Tap({300, 300});
  EXPECT_EQ(clicks, 2);
}

// Touch and direct Press go through the same gate. The tint is read with no frame in between, so
// SetInteractable has to apply the colour at once.
TEST_F(Buttons, TheInteractableGateHoldsForTouchesAndPresses) {
  button->SetInteractable(false);
  Tap({100, 100});
  button->Press();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(object->GetComponent<engine::Image>()->tint, button->disabledColor);
  button->SetInteractable(true);
  EXPECT_EQ(object->GetComponent<engine::Image>()->tint, button->normalColor);
  object->SetActive(false);
  button->Press();
  EXPECT_EQ(clicks, 0) << "an inactive button is not usable either";
  object->SetActive(true);
  button->Press();
  EXPECT_EQ(clicks, 1);
}

// Press and release are delivered in separate frames, so the pressed state can be seen and changed
// in between. The second half releases on the button itself: the gate has to be looked at again on
// release, not just on the press.
TEST_F(Buttons, ReleasingElsewhereOrTurningInteractableOffMidPressDoesNotClick) {
  ui.PointerDown(0, {100, 100});
  Step();
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(object->GetComponent<engine::Image>()->tint, button->pressedColor);
  ui.PointerUp(0, {400, 400});
  Step();
  EXPECT_EQ(clicks, 0);
  ui.PointerDown(0, {100, 100});
  Step();
  button->SetInteractable(false);
  ui.PointerUp(0, {100, 100});
  Step();
  EXPECT_EQ(clicks, 0);
}

// Asks for drag events alone and sums the deltas of begin and drag together, so a move that raises
// both counts twice in `total`.
struct DragRecorder : engine::PointerHandler {
  std::vector<std::string> log;
  glm::vec2 total{0};
  int pointerKindsHandled() const override { return engine::kPointerDrag; }
  void OnBeginDrag(const engine::PointerEvent& e) override { log.push_back("begin"), total += e.delta; }
  void OnDrag(const engine::PointerEvent& e) override { log.push_back("drag"), total += e.delta; }
  void OnEndDrag(const engine::PointerEvent&) override { log.push_back("end"); }
};

TEST_F(UiFixture, DragsStartPastTheThresholdAndCarryTheirDelta) {
  auto* pad = Widget("Pad", canvas, {400, 300}, {400, 400});
  auto* rec = pad->AddComponent<DragRecorder>();
  // Two moves of 2 pixels each, which stay within the threshold even when added up.
  Drag({400, 300}, {404, 300}, 2);
  EXPECT_TRUE(rec->log.empty()) << "4 pixels is a tap, not a drag";
  // Three moves of (20, -20/3), the first already past the threshold. Four events carry a delta,
  // so x adds up to 80 and not to the 60 the finger travelled.
  Drag({400, 300}, {460, 280}, 3);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"begin", "drag", "drag", "drag", "end"}));
  // The first move both begins the drag and drags, each with that move's delta.
  EXPECT_NEAR(rec->total.x, 20 + 60, 1e-3f);
  EXPECT_NEAR(rec->total.y, -20.f / 3 - 20, 1e-3f);
}

TEST_F(UiFixture, ADragTakenByAScrollViewCancelsTheButtonPressUnderIt) {
  auto* view = Widget("View", canvas, {200, 200}, {200, 200});
  view->AddComponent<engine::RectMask>();
  auto* content = view->CreateChild("Content");
  auto* contentRect = content->AddComponent<engine::RectTransform>();
  contentRect->Place({0, 1}, {0, 0}, {600, 200}, {0, 1}); // three pages wide, pinned at the top left
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = contentRect;
  scroll->vertical = false;
  // The content hangs from the view's top left corner (100,300) and is 200 high, so its lower left
  // corner is (100,100) and the item's centre starts at (200,200).
  auto* item = Widget("Item", content, {100, 100}, {80, 80});
  int clicks = 0;
  item->AddComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
  Step();

  // The content is 600 wide in a view of 200, which leaves 400 to scroll; 100 pixels to the left
  // is a quarter of that.
  Drag({200, 200}, {100, 200}); // starts on the item
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(scroll->normalizedPosition().x, 100.f / 400.f, 1e-4f);
  // Asks for 1050 pixels where 300 are left, so the position has to stop at 1.
  Drag({250, 200}, {-800, 200});
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 1.f) << "clamped at the content's right edge";
  // Scrolling back brings the item under (200,200) again. The tap then shows that the cancelled
  // press left the button usable.
  scroll->SetNormalizedPosition({0, 0});
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, SliderAndToggleFollowTouchesAndTellTheirHooks) {
  auto* sliderObject = Widget("Slider", canvas, {300, 100}, {200, 20}); // x from 200 to 400
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  auto* fill = sliderObject->CreateChild("Fill")->AddComponent<engine::RectTransform>();
  slider->fillRect = fill;
  slider->minValue = 1;
  slider->maxValue = 9;
  std::vector<float> seen;
  slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
  // 350 is 150 of 200 pixels along the slider, or 0.75, and 1 + 0.75 × (9 - 1) = 7. The fill shows
  // the same fraction through its right anchor.
  Tap({350, 100});
  EXPECT_FLOAT_EQ(slider->value(), 7);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
  Drag({350, 100}, {150, 100});
  EXPECT_FLOAT_EQ(slider->value(), 1) << "clamped at the start";
  // Had the hook been told, 4.5 would be the last value seen; it is still the 1 from the drag.
  slider->SetValueWithoutNotify(4.5f);
  EXPECT_EQ(seen.back(), 1.f);

  auto* toggleObject = Widget("Toggle", canvas, {600, 100}, {40, 40});
  auto* toggle = toggleObject->AddComponent<engine::Toggle>();
  auto* check = Widget("Check", toggleObject, {20, 20}, {20, 20})->GetComponent<engine::Image>();
  toggle->graphic = check;
  // Starts as true, so it can only turn false if the hook runs and passes the new state. The
  // toggle begins switched on, which is why one tap turns it off and hides the check mark.
  bool told = true;
  toggle->onValueChanged.Add([&](bool on) { told = on; });
  Tap({600, 100});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(told);
  EXPECT_FALSE(check->enabled());
}

// One question to FillCovers: is the point `uv` of the image, from (0,0) at the lower left to
// (1,1), inside the filled part?
struct FillCase {
  engine::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  glm::vec2 uv;
  bool covered;
};

TEST(ImageFill, CoversWhatTheMethodOriginAndAmountSay) {
  using engine::FillMethod;
  // Straight fills measure from the edge that the origin names: with origin 1 a horizontal fill
  // starts at the right, so 0.8 is 0.2 in and within 0.3. Radial origin 2 starts at the top, where
  // a clockwise quarter takes the upper right and a counterclockwise one the upper left; origin 0
  // starts at the bottom, so a clockwise half takes the left side. Amount 0 covers nothing, not
  // even the starting corner.
  const FillCase cases[] = {
      {FillMethod::Horizontal, 0, true, 0.3f, {0.2f, 0.5f}, true},
      {FillMethod::Horizontal, 0, true, 0.3f, {0.4f, 0.5f}, false},
      {FillMethod::Horizontal, 1, true, 0.3f, {0.8f, 0.5f}, true},
      {FillMethod::Vertical, 0, true, 0.5f, {0.5f, 0.4f}, true},
      {FillMethod::Vertical, 1, true, 0.5f, {0.5f, 0.4f}, false},
      {FillMethod::Radial360, 2, true, 0.25f, {0.8f, 0.8f}, true},
      {FillMethod::Radial360, 2, true, 0.25f, {0.2f, 0.8f}, false},
      {FillMethod::Radial360, 2, false, 0.25f, {0.2f, 0.8f}, true},
      {FillMethod::Radial360, 0, true, 0.5f, {0.2f, 0.5f}, true},
      {FillMethod::Radial360, 0, true, 0.5f, {0.8f, 0.5f}, false},
      {FillMethod::Horizontal, 0, true, 0.f, {0.f, 0.f}, false},
      {FillMethod::Radial360, 0, true, 1.f, {0.9f, 0.5f}, true},
  };
  // FillCovers works in the image's own 0 to 1 space, so a bare engine will do, with no canvas, UI
  // system or layout.
  engine::Engine engine;
  auto* image = engine.CreateObject("Bar")->AddComponent<engine::Image>();
  image->type = engine::ImageType::Filled;
  for (const auto& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->fillAmount = c.amount;
    EXPECT_EQ(image->FillCovers(c.uv), c.covered) << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                                  << " amount " << c.amount << " at " << c.uv.x << "," << c.uv.y;
  }
}

// The press waits until the next frame picks it up, and the frame after that clears it with no
// release call.
TEST_F(UiFixture, TheBackKeyReadsDownForExactlyOneFrame) {
  ui.PressBack();
  Step();
  EXPECT_TRUE(ui.backPressed());
  Step();
  EXPECT_FALSE(ui.backPressed());
}

TEST_F(UiFixture, SpritesComeFromShapesAndAtlasErrorsNameTheFile) {
  auto circle = ui.sprites().MakeShape("dot", engine::ShapeKind::Circle, {32, 32});
  ASSERT_EQ(ui.sprites().Get("dot"), circle);
  // Four bytes a pixel in rows of 32, with alpha last: pixel (16,16) has its alpha at (16 × 32 +
  // 16) × 4 + 3 = 2115.
  const auto alphaAt = [&](int x, int y) { return circle->texture->rgba[(static_cast<size_t>(y) * 32 + x) * 4 + 3]; };
  EXPECT_EQ(alphaAt(16, 16), 255);
  EXPECT_EQ(alphaAt(0, 0), 0);
  std::string error;
  EXPECT_FALSE(ui.sprites().LoadAtlas("hud", "/no/such/atlas.png", &error));
  EXPECT_NE(error.find("/no/such/atlas.png"), std::string::npos);
  // The atlas failed to load above, so there is no "hud" to cut a region from; this error has to
  // name the region asked for.
  EXPECT_FALSE(ui.sprites().AddRegion("reticle", "hud", {0, 0, 8, 8}, &error));
  EXPECT_NE(error.find("reticle"), std::string::npos);
}

} // namespace
