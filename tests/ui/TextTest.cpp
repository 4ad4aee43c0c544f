// Text measurement, wrapping and alignment with the default font, headless.
#include "UiFixture.h"

#include "platform/ui/Text.h"

namespace {

using testing_support::UiFixture;

TEST(Font, DefaultFontMeasuresAndKerns) {
  auto font = engine::Font::Default();
  // An assertion rather than an expectation, because the lines below dereference the font and must
  // not run without one.
  ASSERT_TRUE(font) << "DejaVu Sans is installed with fonts-dejavu-core";
  EXPECT_GT(font->Measure("WWW", 20), font->Measure("iii", 20));
  EXPECT_NEAR(font->Measure("Hello", 40), 2 * font->Measure("Hello", 20), 0.01f);
  EXPECT_GT(font->LineHeight(20), 20.f);
  EXPECT_GT(font->Rasterize('A', 24).alpha.size(), 0u);
  EXPECT_EQ(font->Measure("", 20), 0.f);
}

TEST_F(UiFixture, TextWrapsAtWordsWithinItsWidthAndAligns) {
  auto* o = canvas->CreateChild("Objective");
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->Place({0, 0}, {200, 300}, {200, 300}); // x 100..300
  auto* text = o->AddComponent<engine::Text>();
  text->fontSize = 20;
  text->text = "Kill every enemy before the countdown ends";
  text->alignment = engine::TextAnchor::UpperCenter;
  const auto& block = text->Layout();
  ASSERT_GT(block.lines.size(), 1u);
  std::string rebuilt;
  // begin and end are byte offsets into the text. The space at a break belongs to neither line, so
  // joining the parts with one space each must give the text back exactly.
  for (const auto& line : block.lines) {
    EXPECT_LE(line.width, 200.f);
    const std::string part = text->text.substr(line.begin, line.end - line.begin);
    EXPECT_NE(part.front(), ' ');
    EXPECT_NE(part.back(), ' ');
    rebuilt += (rebuilt.empty() ? "" : " ") + part;
    EXPECT_NEAR(line.pen.x - 100, (200 - line.width) / 2, 0.01f) << "centred";
  }
  EXPECT_EQ(rebuilt, text->text) << "lines break only at spaces";
  EXPECT_LT(block.lines[1].pen.y, block.lines[0].pen.y) << "lines go down";

  text->wrap = false;
  EXPECT_EQ(text->Layout().lines.size(), 1u);
  // Wrapping is still off here, so the second line comes from the newline alone.
  text->text = "one\ntwo";
  EXPECT_EQ(text->Layout().lines.size(), 2u);
}

TEST(TextLines, AWordLongerThanTheLineIsSplitAndUtf8Survives) {
  auto font = engine::Font::Default();
  ASSERT_TRUE(font);
  // There is no space to break at, so the split falls inside the word. Ü takes bytes 0 and 1 in
  // UTF-8; a first line ending at 1 would cut it in half.
  const auto block = engine::BreakLines(*font, "Ünterschied", 20, 40, 1);
  ASSERT_GT(block.lines.size(), 1u);
  EXPECT_EQ(block.lines[0].begin, 0u);
  EXPECT_GT(block.lines[0].end, 1u) << "the two-byte Ü stays whole";
  for (const auto& line : block.lines) EXPECT_LE(line.width, 40.f);
}

} // namespace
