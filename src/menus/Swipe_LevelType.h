#pragma once
// Swipe_LevelType: enlarges whichever card of a horizontal scroll list sits under the scroll
// bar's position. It only reads the scroll bar.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Scrollbar.h"

#include <vector>

class Swipe_LevelType : public engine::Component {
public:
  static constexpr float kCentredScale = 1.4f;

  engine::Ref<engine::Scrollbar> scrollbar;
  float scroll_pos = 0;
  std::vector<float> pos; // the scroll position at which each card is centred

  void OnActivate() override;
  void OnFrame() override;
};
