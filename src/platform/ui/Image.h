#pragma once
// Image: a sprite (or a plain rectangle) in a colour, optionally filled only in part:
// horizontally, vertically or radially, as health bars, timers and progress rings do.

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial 0 bottom, 1 right, 2 top, 3 left.

class Image : public Graphic {
public:
  SpritePtr sprite; // none draws a plain rectangle
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1; // 0..1, used when type is Filled

  // Whether the point `uv` (0..1 across the rectangle, y up) is drawn under the fill.
  bool FillCovers(glm::vec2 uv) const;
};

} // namespace engine
