#pragma once
// TDMFinalScore: a final score panel that shows the kill counts the scene gave it and the matching
// banner when it opens.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

class TDMFinalScore : public engine::Component {
public:
  engine::Ref<engine::SceneObject> victory, Loser, Draw;
  engine::Ref<engine::Text> friendscore, enemyscore;
  int enemykilled = 0, friendkilled = 0; // scene values

  void OnActivate() override;
};
