/*
 * Breaks text into lines by glyph advances, then places them in a rectangle by alignment.
 * BreakLines works from a first baseline at 0 and knows nothing of the rectangle; LayoutIn shifts
 * its pens into place and keeps the block, with the key it was made from, for the next call.
 * Layout and PreferredSize both go through LayoutIn.
 */
#include "platform/ui/Text.h"

#include <cmath>

namespace engine {

namespace {

bool SameRect(const UiRect& a, const UiRect& b) { return a.min == b.min && a.max == b.max; }

void PushLine(TextBlock& block, const Font& font, std::string_view text, size_t begin, size_t end, float size) {
  while (end > begin && text[end - 1] == ' ') --end; // trailing spaces do not count
  const float width = font.Measure(text.substr(begin, end - begin), size);
  block.lines.push_back({begin, end, width, {0, 0}});
  block.size.x = std::max(block.size.x, width);
}

} // namespace

TextBlock BreakLines(const Font& font, std::string_view text, float size, float maxWidth, float lineSpacing) {
  TextBlock block;
  size_t lineBegin = 0, lastSpace = std::string_view::npos, i = 0;
  float width = 0;
  while (i < text.size()) {
    // NextCodepoint moves i past the character, so its first byte is remembered for the breaks.
    const size_t at = i;
    const uint32_t c = NextCodepoint(text, i);
    if (c == '\n') {
      PushLine(block, font, text, lineBegin, at, size);
      lineBegin = i, lastSpace = std::string_view::npos, width = 0;
      continue;
    }
    const float advance = font.Advance(c, 0, size);
    // A space never forces a break, as trailing spaces are trimmed anyway. Requiring at >
    // lineBegin puts at least one character on each wrapped line, however narrow the limit, so the
    // loop cannot produce empty lines forever.
    if (maxWidth > 0 && width + advance > maxWidth && at > lineBegin && c != ' ') {
      // Break at the last space of the line, or inside a word too long for it.
      const size_t breakAt = lastSpace != std::string_view::npos ? lastSpace : at;
      PushLine(block, font, text, lineBegin, breakAt, size);
      lineBegin = lastSpace != std::string_view::npos ? lastSpace + 1 : at;
      lastSpace = std::string_view::npos;
      // What follows the break, the current character included, moves to the new line. With glyphs
      // 10 wide and a limit of 50, "aaa bbb" overflows at the second b: "aaa" is pushed and the
      // new line starts with "bb", 20 wide.
      width = font.Measure(text.substr(lineBegin, i - lineBegin), size);
      continue;
    }
    if (c == ' ') lastSpace = at;
    width += advance;
  }
  // The rest is pushed even when empty, so an empty text has one line and its height, and a final
  // newline adds a line.
  PushLine(block, font, text, lineBegin, text.size(), size);
  const float lineHeight = font.LineHeight(size) * lineSpacing;
  for (size_t k = 0; k < block.lines.size(); ++k) block.lines[k].pen.y = -lineHeight * static_cast<float>(k);
  block.size.y = lineHeight * static_cast<float>(block.lines.size());
  return block;
}

const TextBlock& Text::Layout() {
  RectTransform* rt = rectTransform();
  return rt ? LayoutIn(rt->worldRect(), rt->canvasScale()) : LayoutIn({}, 1);
}

const TextBlock& Text::LayoutIn(const UiRect& rect, float canvasScale) {
  const FontPtr& face = font ? font : Font::Default();
  if (!face) {
    ++layoutVersion_;
    return block_ = {};
  }
  const float pixelSize = fontSize * canvasScale;
  if (key_.text == text && key_.pixelSize == pixelSize && key_.lineSpacing == lineSpacing && key_.wrap == wrap &&
      key_.font == face.get() && SameRect(key_.rect, rect))
    return block_;
  key_ = {text, pixelSize, lineSpacing, wrap, rect, face.get()};
  ++layoutVersion_;
  // A width of 0 means no limit to BreakLines.
  block_ = BreakLines(*face, text, pixelSize, wrap ? rect.size().x : 0, lineSpacing);
  block_.pixelSize = pixelSize;

  // TextAnchor runs row by row, three to a row: MiddleRight is 5, hence column 2 and row 1.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // The block's top edge, with y up: a block 40 high centred in 0..100 starts at 70.
  const float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + block_.size.y / 2 : rect.min.y + block_.size.y;
  const float firstBaseline = top - face->Ascent(pixelSize);
  for (auto& line : block_.lines) {
    // Negative for a line wider than the rectangle; centred, it then runs over equally on both
    // sides.
    const float free = rect.size().x - line.width;
    line.pen.x = rect.min.x + (column == 0 ? 0 : column == 1 ? free / 2 : free);
    line.pen.y += firstBaseline;
  }
  return block_;
}

glm::vec2 Text::PreferredSize() { return Layout().size; }

} // namespace engine
