#pragma once
// Text: a string drawn in a font size, colour and alignment inside its rectangle, wrapped at
// word boundaries. Layout and measurement run headless; the renderer draws the laid-out lines.

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextLine {
  size_t begin = 0, end = 0; // byte range of the text, without the break
  float width = 0;
  glm::vec2 pen{0}; // where the line starts on its baseline, in UI space
};

struct TextBlock {
  std::vector<TextLine> lines;
  glm::vec2 size{0};   // width of the widest line, height of all lines
  float pixelSize = 0; // the font size in UI pixels (the canvas's scale applied)
};

// Breaks `text` into lines no wider than `maxWidth` (no limit when it is 0 or less); pens are
// left-aligned, from a first baseline at y = 0 going down.
TextBlock BreakLines(const Font& font, std::string_view text, float size, float maxWidth, float lineSpacing);

class Text : public Graphic {
public:
  std::string text;
  float fontSize = 14; // in canvas units, like the rectangle
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true; // wrap at the rectangle's width; off lets lines run over
  float lineSpacing = 1;
  FontPtr font; // none uses the default font

  // The lines placed in the current rectangle (recomputed only when something changed).
  const TextBlock& Layout();
  // The same in a rectangle already laid out, `canvasScale` pixels to a unit (the UI pass draws
  // each text where the layout put it).
  const TextBlock& LayoutIn(const UiRect& rect, float canvasScale);
  // Moves on each time the lines are placed anew, so what is built from them can be kept.
  uint64_t layoutVersion() const { return layoutVersion_; }
  // The size the text needs at the rectangle's width (unbounded when not wrapping).
  glm::vec2 PreferredSize();

private:
  struct Key {
    std::string text;
    float pixelSize = 0, lineSpacing = 0;
    bool wrap = false;
    UiRect rect;
    const Font* font = nullptr;
  };
  Key key_;
  TextBlock block_;
  uint64_t layoutVersion_ = 0;
};

} // namespace engine
