// Rect layout by anchors, pivot and size, and hit testing topmost first.
#include "UiFixture.h"

#include "platform/ui/Button.h"

namespace {

using testing_support::UiFixture;

// Anchors are fractions of the parent, while position and size are in pixels here; the expected
// corners are screen positions inside a panel that spans (100,100) to (500,300).
struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  glm::vec2 expectMin, expectMax;
};

class Layout : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Reads the rect twice: worldRect before a layout pass has run for these widgets, then laidOutRect
// after one, so the two ways to the same rect cannot drift apart.
TEST_P(Layout, PlacesTheRectInItsParent) {
  const auto& c = GetParam();
  auto* panel = canvas->CreateChild("Panel");
  panel->AddComponent<engine::RectTransform>()->Place({0, 0}, {100, 100}, {400, 200}, {0, 0}); // (100,100)-(500,300)
  auto* rt = panel->CreateChild("Widget")->AddComponent<engine::RectTransform>();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;
  rt->anchoredPosition = c.position;
  // The size is added to the span between the anchors. Stretched over the 400 × 200 panel,
  // (-20,-20) gives 380 × 180, an inset of 10 on each side. With both anchors on the top right
  // corner the span is zero, so (40,20) is the full size: the pivot lands at (490,290) and the
  // rect starts at (450,270).
  rt->sizeDelta = c.size;
  const engine::UiRect r = rt->worldRect();
  EXPECT_EQ(r.min, c.expectMin);
  EXPECT_EQ(r.max, c.expectMax);
  ui.Layout();
  EXPECT_EQ(rt->laidOutRect().min, c.expectMin) << "the layout pass agrees";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"CentredFixedSize", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {250, 175}, {350, 225}},
        LayoutCase{"TopRightCornerPivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 20}, {450, 270}, {490, 290}},
        LayoutCase{"StretchedWithInsets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {110, 110}, {490, 290}},
        LayoutCase{"StretchedAcrossTheBottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 30}, {100, 105}, {500, 135}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, HitTestFindsTheTopmostTargetAndSkipsWhatCannotBeHit) {
  // Back covers 100 to 300 on both axes and Front 150 to 350, so (260,260) lies in both and tests
  // the order, while (120,120) lies in Back alone.
  auto* back = Widget("Back", canvas, {200, 200}, {200, 200});
  auto* front = Widget("Front", canvas, {250, 250}, {200, 200}); // later sibling: drawn on top
  auto* label = Widget("Label", front, {50, 50}, {40, 40});
  label->GetComponent<engine::Image>()->raycastTarget = false;
  ui.Layout();
  EXPECT_EQ(ui.HitTest({260, 260}), front->GetComponent<engine::Graphic>());
  EXPECT_EQ(ui.HitTest({170, 170}), front->GetComponent<engine::Graphic>())
      << "a non-target child lets the touch through";
  EXPECT_EQ(ui.HitTest({120, 120}), back->GetComponent<engine::Graphic>());
  EXPECT_EQ(ui.HitTest({700, 500}), nullptr);

  front->SetActive(false);
  ui.Layout();
  EXPECT_EQ(ui.HitTest({260, 260}), back->GetComponent<engine::Graphic>()) << "inactive widgets are not hit";

  // Popup covers 175 to 225, over Back on the first canvas, whose sort order is 0.
  auto* overlay = MakeCanvas("Overlay", 5);
  auto* popup = Widget("Popup", overlay, {200, 200}, {50, 50});
  ui.Layout();
  EXPECT_EQ(ui.HitTest({200, 200}), popup->GetComponent<engine::Graphic>()) << "a higher canvas sort order wins";
}

TEST_F(UiFixture, AMaskClipsTheHitsOfItsContent) {
  auto* viewport = Widget("Viewport", canvas, {200, 200}, {100, 100});
  viewport->AddComponent<engine::RectMask>();
  viewport->GetComponent<engine::Image>()->raycastTarget = false;
  // The viewport ends at x = 250 and the item runs from 200 to 300. So 220 is in both, while 270
  // is still on the item and is refused by the mask alone.
  auto* item = Widget("Item", viewport, {100, 50}, {100, 100}); // half inside, half beyond the right edge
  ui.Layout();
  EXPECT_EQ(ui.HitTest({220, 200}), item->GetComponent<engine::Graphic>());
  EXPECT_EQ(ui.HitTest({270, 200}), nullptr) << "outside the viewport the content is hidden";
}

// The layout keeps what each widget is made of between frames: every change to the hierarchy
// after a layout must reach the next one.
TEST_F(UiFixture, TheLayoutFollowsWidgetsAddedMovedAndRemovedAfterItRan) {
  auto* left = Widget("Left", canvas, {100, 100}, {100, 100});
  auto* right = Widget("Right", canvas, {500, 100}, {100, 100});
  ui.Layout();
  auto graphicOf = [](engine::SceneObject* o) { return o->GetComponent<engine::Graphic>(); };

  auto* badge = Widget("Badge", left, {50, 50}, {20, 20});
  ui.Layout();
  EXPECT_EQ(ui.HitTest({100, 100}), graphicOf(badge)) << "a widget made after the last layout";

  // With false the widget keeps its offset from the parent rather than its place on the screen: it
  // sat at the centre of Left and now sits at the centre of Right, (500,100).
  badge->transform.SetParent(&right->transform, false);
  ui.Layout();
  EXPECT_EQ(ui.HitTest({500, 100}), graphicOf(badge)) << "a widget moved to another parent";
  EXPECT_EQ(ui.HitTest({100, 100}), graphicOf(left));

  auto* mask = right->AddComponent<engine::RectMask>();
  // Centred on Right's lower left corner (450,50), the badge covers (440,40) to (460,60). The
  // point (445,45) is on the badge but outside Right, so the mask decides whether it is hit.
  badge->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 0}; // over the parent's corner
  ui.Layout();
  EXPECT_EQ(ui.HitTest({445, 45}), nullptr) << "a mask added to a laid-out parent";
  // Destroy marks the component and no frame runs before the next layout, so the layout itself has
  // to pass over what is marked. The badge below is tested the same way, then again after a Step.
  engine.Destroy(mask);
  ui.Layout();
  EXPECT_EQ(ui.HitTest({445, 45}), graphicOf(badge)) << "a mask marked for destruction clips no more";

  engine.Destroy(badge);
  ui.Layout();
  EXPECT_EQ(ui.HitTest({445, 45}), nullptr) << "a widget marked for destruction";
  Step();
  EXPECT_EQ(ui.HitTest({445, 45}), nullptr) << "and once it is gone";

  // Right already has the image from Widget; of two graphics on one object, the one added later is
  // on top.
  auto* late = right->AddComponent<engine::Image>(); // a second graphic on a laid-out widget
  ui.Layout();
  EXPECT_EQ(ui.HitTest({500, 100}), late);
}

} // namespace
