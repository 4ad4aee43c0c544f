#pragma once
// CorpseRemover: clears a dead body away. It sits disabled on a person while they live; enabling
// it starts its clock, and `bodyStayTime` seconds of game time later it sets down what the body
// carried that a player could still pick up (children tagged "Usable": a dropped weapon, a spent
// arrow) where it lies, and destroys its own object.

#include "platform/core/Component.h"

#include <string_view>

namespace engine {

class CorpseRemover : public Component {
public:
  static constexpr std::string_view kCarriedTag = "Usable";

  float bodyStayTime = 15; // seconds after enabling

  void OnActivate() override;
  void OnFrame() override;

private:
  void Remove();
  double enabledAt_ = 0;
};

} // namespace engine
