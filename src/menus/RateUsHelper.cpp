/*
 * Turns a star choice into gold star images, a thank-you line, a visit to the store page for high
 * ratings, and a rated mark in the game manager.
 */
#include "menus/RateUsHelper.h"

#include "audio/SoundManager.h"
#include "platform/device/DeviceSystem.h"
#include "platform/ui/Image.h"
#include "state/GameManager.h"

#include <algorithm>

void RateUsHelper::RateUs(int starts) {
  if (infoText) {
    infoText->color = {0.2f, 0.85f, 0.3f, 1};
    infoText->text = "Thank You For Your Co-Operation";
  }
  SoundManager::instance().PlayButtonSound(false);
  // A negative rating fills nothing and one above the button count fills them all; 3 fills entries
  // 0 to 2.
  const size_t filled = std::min(static_cast<size_t>(std::max(starts, 0)), startButtons.size());
  for (size_t i = 0; i < filled; ++i)
    if (auto* image = startButtons[i] ? startButtons[i]->object().GetComponent<engine::Image>() : nullptr) {
      image->sprite = rateUsGoldStarts;
      image->color = goldColor;
    }
  if (starts > 3) engine::Device().OpenAddress(engine::Device().storePageAddress());
  GameManager::Instance().SetRateUsCalled();
}

void RateUsHelper::MoreApps(const std::string& url) {
  engine::Device().OpenAddress(url);
  SoundManager::instance().PlayButtonSound(false);
}
