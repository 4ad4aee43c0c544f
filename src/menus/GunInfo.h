#pragma once
// GunInfo: one gun of the shop on its showcase model: its ownership id, texts, price, spin and
// the four stat values the shop's bars fill to.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <string>

class GunInfo : public engine::Component {
public:
  std::string GunPrefID; // ownership key "Gun" + this id
  std::string GunName;
  std::string GunDesc;
  int GunPrice = 0;
  bool isBought = false;
  glm::vec3 gunRotation{0, 40, 0}; // degrees per second about its own axes
  float damageSliderVal = 0, powerySliderVal = 0, accuracySliderVal = 0, rangeSliderVal = 0;

  void OnCreate() override;
  void OnFrame() override;

  int GetBuyState();
  void SetBuyState();
};
