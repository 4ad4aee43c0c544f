// Drawing a known scene in a real window (Xvfb and Mesa's software OpenGL) and reading the PNG.

#include "WindowTest.h"

#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

using testing_support::kSky;
using testing_support::Png;
using testing_support::ReadPng;

class SceneDrawTest : public testing_support::WindowTest {
protected:
  // A canvas whose UI space is twice the window, so every widget is drawn at half its size.
  engine::SceneObject* HalfSizeCanvas() {
    engine.AddSystem<engine::UiSystem>(glm::vec2(640, 480));
    auto* canvas = Make("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->scaleMode = engine::CanvasScaleMode::ConstantPixelSize; // UI pixels
    return canvas;
  }
  static engine::SceneObject* Widget(engine::SceneObject* canvas, const char* name, glm::vec2 centre, glm::vec2 size) {
    auto* o = canvas->CreateChild(name);
    o->AddComponent<engine::RectTransform>()->Place({0, 0}, centre, size);
    return o;
  }
  // Big white letters in a band across the window's middle (rows 40..140 of 240).
  static engine::Text* Label(engine::SceneObject* canvas, const char* text) {
    auto* label = Widget(canvas, "Label", {320, 300}, {600, 200})->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 120;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->color = {1, 1, 1, 1};
    return label;
  }
  // Pixels of row 90 close to `color`, and how far right the last one lies.
  static std::pair<int, int> StrokesOf(const Png& png, glm::vec3 color) {
    int count = 0, right = -1;
    for (int x = 0; x < png.width; ++x)
      if (glm::all(glm::lessThan(glm::abs(png.Rgb(x, 90) - color), glm::vec3(0.1f)))) ++count, right = x;
    return {count, right};
  }
};

TEST_F(SceneDrawTest, RedBoxInTheCentreUnderTheSky) {
  engine::CreatePrimitive(engine, engine::PrimitiveType::Box, {1, 0, 0, 1})->transform.SetLocalScale(glm::vec3(1.5f));
  const Png png = Shoot();
  ASSERT_TRUE(png.data);
  ASSERT_EQ(png.width, 320);
  ASSERT_EQ(png.height, 240);
  const glm::vec4 centre = png.At(160, 120);
  EXPECT_GT(centre.r, 0.5f);
  EXPECT_LT(centre.g, 0.1f);
  EXPECT_LT(centre.b, 0.1f);
  for (int x : {5, 160, 315}) {
    const glm::vec4 top = png.At(x, 2);
    EXPECT_NEAR(top.r, kSky.r, 0.02f);
    EXPECT_NEAR(top.g, kSky.g, 0.02f);
    EXPECT_NEAR(top.b, kSky.b, 0.02f);
  }
  EXPECT_EQ(render->stats().meshesDrawn, 1);
}

TEST_F(SceneDrawTest, FogHidesFarGeometry) {
  engine::CreatePrimitive(engine, engine::PrimitiveType::Box, {1, 0, 0, 1});
  render->settings().fog = true;
  render->settings().fogColor = {0, 1, 0, 1};
  render->settings().fogStartDistance = 0.5f;
  render->settings().fogEndDistance = 2;
  const glm::vec4 centre = Shoot().At(160, 120);
  EXPECT_LT(centre.r, 0.05f);
  EXPECT_GT(centre.g, 0.95f);
}

TEST_F(SceneDrawTest, LinesAndScreenRectsAreDrawnOverTheSky) {
  auto* line = Make("Trace")->AddComponent<engine::LineRenderer>();
  line->SetPosition(0, {-3, 0, 0});
  line->SetPosition(1, {3, 0, 0});
  line->startWidth = line->endWidth = 0.3f;
  line->startColor = line->endColor = {1, 1, 0, 1};
  const auto path = folder.path() / "lines.png";
  Step();
  render->DrawScreenRect({0, 0, 40, 40}, {1, 0, 1, 1}); // the bottom left corner, until the next frame
  ASSERT_TRUE(render->Screenshot(path));
  const Png png = ReadPng(path);
  const glm::vec4 onLine = png.At(100, 120), corner = png.At(10, 230);
  EXPECT_GT(onLine.r, 0.9f);
  EXPECT_GT(onLine.g, 0.9f);
  EXPECT_LT(onLine.b, 0.1f);
  EXPECT_GT(corner.r, 0.9f);
  EXPECT_LT(corner.g, 0.1f);
  EXPECT_GT(corner.b, 0.9f);
}

TEST_F(SceneDrawTest, UiPassDrawsFilledImagesAndText) {
  engine::SceneObject* canvas = HalfSizeCanvas();
  // A bar filled to a quarter from the left, along the bottom of the screen.
  auto* bar = Widget(canvas, "Bar", {320, 40}, {640, 80})->AddComponent<engine::Image>();
  bar->color = {0, 1, 0, 1};
  bar->type = engine::ImageType::Filled;
  bar->fillAmount = 0.25f;
  Label(canvas, "MMMM");
  const Png png = Shoot();
  ASSERT_TRUE(png.data);
  const glm::vec4 filled = png.At(40, 230), empty = png.At(120, 230);
  EXPECT_GT(filled.g, 0.95f);
  EXPECT_LT(filled.r, 0.05f);
  EXPECT_NEAR(empty.b, kSky.b, 0.02f);
  // Some pixels of the text's band are white glyph strokes, and none outside it.
  int white = 0;
  for (int x = 20; x < 300; ++x)
    if (glm::all(glm::greaterThan(glm::vec3(png.At(x, 90)), glm::vec3(0.9f)))) ++white;
  EXPECT_GT(white, 20);
  EXPECT_NEAR(png.At(160, 10).b, kSky.b, 0.02f);
}

// A text drawn once is drawn anew when its colour or its words change (its triangles are kept
// between frames only while neither does).
TEST_F(SceneDrawTest, ATextShowsItsNewColourAndWordsOnTheNextFrame) {
  engine::Text* label = Label(HalfSizeCanvas(), "MMMM");
  const glm::vec3 white(1), red(1, 0, 0);
  const auto [whiteBefore, rightBefore] = StrokesOf(Shoot("before.png"), white);
  ASSERT_GT(whiteBefore, 20);
  label->color = {1, 0, 0, 1};
  const Png recoloured = Shoot("recoloured.png");
  EXPECT_EQ(StrokesOf(recoloured, white).first, 0);
  EXPECT_GT(StrokesOf(recoloured, red).first, whiteBefore / 2);
  label->text = "MIII"; // as many letters, narrower
  const auto [redAfter, rightAfter] = StrokesOf(Shoot("new words.png"), red);
  EXPECT_GT(redAfter, 0);
  EXPECT_LT(redAfter, whiteBefore / 2);
  EXPECT_LT(rightAfter, rightBefore - 40); // centred, so the right end of the old words is bare
}

} // namespace
