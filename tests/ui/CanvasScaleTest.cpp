// Canvases laid out for the 1280 × 720 reference screen and scaled to the screen they are on:
// layout, text size and hit testing at small, reference, large and portrait screens.
#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace {

using testing_support::UiFixture;

// One screen and the pixels a canvas unit should take on it. For a 1280 × 720 reference,
// `matchWidth` is width / 1280 and `matchHeight` is height / 720; `expand` is the smaller of the
// two, so the whole reference fits.
struct ScreenCase {
  const char* name;
  glm::vec2 screen;
  float expand, matchWidth, matchHeight, halfway; // pixels per canvas unit by match mode
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenCase; without it a failure would print the struct as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// Halfway is the geometric mean of the two ratios, not their average: portrait gives sqrt(0.5625 ×
// 16/9) = 1, where an average would give about 1.17.
const ScreenCase kScreens[] = {
    {"Small800x480", {800, 480}, 0.625f, 0.625f, 2.f / 3, std::sqrt(0.625f * 2 / 3)},
    {"Reference1280x720", {1280, 720}, 1, 1, 1, 1},
    {"Large2560x1440", {2560, 1440}, 2, 2, 2, 2},
    {"Portrait720x1280", {720, 1280}, 0.5625f, 0.5625f, 16.f / 9, 1},
};

class ScreenSizes : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
  // Runs after the fixture's members are built and before the test body, so it replaces the
  // fixture's 800 × 600 before GameCanvas makes a canvas.
  void SetUp() override { ui.SetScreenSize(GetParam().screen); }

  // A canvas as the game makes them: every setting left at its default.
  engine::SceneObject* GameCanvas() {
    auto* o = Make("GameCanvas");
    o->AddComponent<engine::RectTransform>()->Stretch();
    o->AddComponent<engine::Canvas>();
    return o;
  }
  // The hundredth of a pixel allows for float rounding when an edge scaled by a fraction lies
  // right on the border of the screen.
  static bool OnScreen(const engine::UiRect& r, glm::vec2 screen) {
    return r.min.x >= -0.01f && r.min.y >= -0.01f && r.max.x <= screen.x + 0.01f && r.max.y <= screen.y + 0.01f;
  }
};

TEST_P(ScreenSizes, TheScaleFollowsTheMatchMode) {
  const ScreenCase& c = GetParam();
  engine::Canvas* canvas = GameCanvas()->GetComponent<engine::Canvas>();
  EXPECT_FLOAT_EQ(canvas->scale(), c.expand) << "the default keeps the whole reference on the screen";
  canvas->screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
  const std::pair<float, float> matches[] = {{0.f, c.matchWidth}, {1.f, c.matchHeight}, {0.5f, c.halfway}};
  for (auto [match, expected] : matches) {
    // The scale is asked for directly, with the screen passed in, so no frame has to run between
    // the three match values.
    canvas->matchWidthOrHeight = match;
    EXPECT_NEAR(canvas->ScaleFor(c.screen), expected, 1e-5f) << "match " << match;
  }
  // The screen size stays as it was, so a result of 1.5 on all four screens shows that the scale
  // factor alone decides in this mode.
  canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  canvas->scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(canvas->scale(), 1.5f) << "a constant canvas ignores the screen";
}

TEST_P(ScreenSizes, AReferenceLayoutStaysOnScreenInProportionAndTakesItsTouches) {
  const ScreenCase& c = GetParam();
  auto* canvas = GameCanvas();
  // The start screen's title, and a button in the bottom right corner inside the safe margin.
  auto* title = canvas->CreateChild("Title");
  // The title is anchored at the screen's centre and raised by 160 units. In portrait its 900
  // units become 506.25 pixels, which fits the 720 pixel width; at one pixel to a unit it would
  // not.
  title->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 160}, {900, 140});
  auto* text = title->AddComponent<engine::Text>();
  text->text = "OUTPOST";
  text->fontSize = 96;
  text->alignment = engine::TextAnchor::MiddleCenter;
  auto* play = Widget("Play", canvas, {0, 0}, {220, 64});
  // Replaces the bottom left placement that Widget gave. Anchor and pivot are both the bottom
  // right corner, so the offset (-24, 24) is the margin itself: 15 pixels at 800 × 480, 48 at 2560
  // × 1440.
  play->GetComponent<engine::RectTransform>()->Place({1, 0}, {-24, 24}, {220, 64}, {1, 0});
  int clicks = 0;
  play->AddComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
  Step();

  const engine::UiRect titleRect = title->GetComponent<engine::RectTransform>()->laidOutRect();
  EXPECT_TRUE(OnScreen(titleRect, c.screen)) << "the title fits";
  EXPECT_NEAR(titleRect.size().x, 900 * c.expand, 0.01f);
  EXPECT_NEAR(titleRect.size().y, 140 * c.expand, 0.01f);
  // The layout measures in screen pixels, not canvas units: 96 units become 60 pixels at 800 ×
  // 480. That is why its width can be compared with the laid-out rect below.
  const engine::TextBlock& block = text->Layout();
  EXPECT_FLOAT_EQ(block.pixelSize, 96 * c.expand) << "text grows and shrinks with its box";
  ASSERT_EQ(block.lines.size(), 1u);
  EXPECT_LE(block.size.x, titleRect.size().x) << "the title's text stays inside its box";

  const engine::UiRect playRect = play->GetComponent<engine::RectTransform>()->laidOutRect();
  EXPECT_TRUE(OnScreen(playRect, c.screen));
  EXPECT_NEAR(c.screen.x - playRect.max.x, 24 * c.expand, 0.01f) << "the margin scales too";
  Tap(playRect.center());
  EXPECT_EQ(clicks, 1) << "a touch on the drawn button reaches it";
  // Two pixels left of and below the lower left corner, so the point misses the button on both
  // axes at any scale.
  Tap(playRect.min - glm::vec2(2));
  EXPECT_EQ(clicks, 1) << "and just outside it does not";
}

TEST_P(ScreenSizes, AScrollViewFollowsTheFingerInPixels) {
  auto* canvas = GameCanvas();
  const float s = GetParam().expand;
  auto* view = Widget("View", canvas, {200, 200}, {200, 200});
  view->AddComponent<engine::RectMask>();
  auto* contentRect = view->CreateChild("Content")->AddComponent<engine::RectTransform>();
  // Anchor and pivot are both the top left corner, so the content starts flush with the view's
  // left edge and has 600 - 200 = 400 units left to scroll.
  contentRect->Place({0, 1}, {0, 0}, {600, 200}, {0, 1});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = contentRect;
  scroll->vertical = false;
  Step();
  const glm::vec2 centre = view->GetComponent<engine::RectTransform>()->laidOutRect().center();
  const float before = contentRect->worldRect().min.x;
  // The finger moves 100 canvas units, given in pixels: 62.5 at 800 × 480, 200 at 2560 × 1440. The
  // content must move by the same pixels, while the normalized position is 100 / 400 = 0.25 on all
  // of the screens.
  Drag(centre, centre - glm::vec2(100 * s, 0));
  EXPECT_NEAR(contentRect->worldRect().min.x, before - 100 * s, 0.01f);
  EXPECT_NEAR(scroll->normalizedPosition().x, 100.f / 400.f, 1e-4f);
}

// The case name becomes part of the test's name, so it has to be unique and made of letters and
// digits, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenSizes, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, AResizedScreenLaysTheCanvasOutAgain) {
  ui.SetScreenSize({1280, 720});
  auto* root = Make("GameCanvas");
  root->AddComponent<engine::RectTransform>()->Stretch();
  root->AddComponent<engine::Canvas>();
  auto* button = Widget("Button", root, {0, 0}, {200, 100});
  button->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {300, 0}, {200, 100});
  int clicks = 0;
  button->AddComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
  Step();
  ui.SetScreenSize({2560, 1440});
  // No frame runs between the resize and the tap. At scale 2 the button's centre is (1280 + 300 ×
  // 2, 720) = (1880, 720); the old layout had it at (940, 360), so a hit test against stale rects
  // would miss.
  Tap({1280 + 600, 720});
  EXPECT_EQ(clicks, 1) << "the button moved with the window at once";
  EXPECT_EQ(button->GetComponent<engine::RectTransform>()->laidOutRect().size(), glm::vec2(400, 200));
}

} // namespace
