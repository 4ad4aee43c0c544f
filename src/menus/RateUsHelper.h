#pragma once
// RateUsHelper: the rate-us panel's five stars. A rating fills that many stars, thanks the
// player, opens the store page for four stars or more, and counts as rated in every case.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class RateUsHelper : public engine::Component {
public:
  std::vector<engine::Ref<engine::Button>> startButtons; // lowest star first
  engine::SpritePtr rateUsGoldStarts;
  glm::vec4 goldColor{1, 0.8f, 0.1f, 1};
  engine::Ref<engine::Text> infoText;

  // Star button n passes n (1 to 5).
  void RateUs(int starts);
  void MoreApps(const std::string& url);
};
