/*
 * Compares the scroll bar's value each frame with evenly spaced card positions, enlarges the card
 * whose band holds it and sets the others to normal size.
 */
#include "menus/Swipe_LevelType.h"

#include "platform/core/Transform.h"

void Swipe_LevelType::OnActivate() { pos.assign(static_cast<size_t>(transform().childCount()), 0.f); }

void Swipe_LevelType::OnFrame() {
  const size_t n = pos.size();
  if (n == 0 || !scrollbar) return;
  // One card has nothing to swipe to: it is always the centred one.
  const float d = n > 1 ? 1.f / static_cast<float>(n - 1) : 2.f;
  // Five cards give d = 0.25; a value of 0.3 falls in card 1's band, 0.125 to 0.375.
  for (size_t i = 0; i < n; ++i) pos[i] = d * static_cast<float>(i);
  scroll_pos = scrollbar->value();
  for (size_t i = 0; i < n && static_cast<int>(i) < transform().childCount(); ++i) {
    // Both bounds are exclusive: a value right between two cards leaves the scales as they were.
    if (!(pos[i] - d / 2 < scroll_pos && scroll_pos < pos[i] + d / 2)) continue;
    for (int j = 0; j < transform().childCount(); ++j) {
      const float scale = j == static_cast<int>(i) ? kCentredScale : 1.f;
      transform().GetChild(j)->SetLocalScale({scale, scale, 1});
    }
  }
}
