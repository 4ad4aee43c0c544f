#pragma once
// ModeSelectionFancy: the progress screen. Each open episode shows a bar and a percentage of its
// levels won, filling up smoothly; choosing an episode moves the highlight onto it and enables
// continue.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>
#include <vector>

class ModeSelectionFancy : public engine::Component {
public:
  static constexpr int kChapters = 4; // the bars run over chapters 1 to 4

  std::vector<engine::Ref<engine::Button>> Modes;            // by chapter - 1
  std::vector<engine::Ref<engine::Image>> CompletionFillBar; // by chapter; entry 0 unused
  std::vector<engine::Ref<engine::Text>> CompletionText;     // by chapter; entry 0 unused
  std::vector<engine::Ref<engine::SceneObject>> LockedImgs;  // by chapter - 1
  std::vector<engine::Ref<engine::SceneObject>> Lockedtext;  // by chapter - 1
  engine::Ref<engine::Button> continueBtn;
  engine::Ref<engine::SceneObject> hoverBtn;
  bool unlockALLModeDefalult = false;
  bool unlockMode = false;
  int ModeNumber = 1;
  float speedOfFillBarChange = 0.8f;
  std::array<float, kChapters + 1> modesPercentage{};
  int levelsPerChapter = 24; // a chapter is complete when all of them are won

  void OnActivate() override;
  void OnFrame() override;

  // Bound to chapter button i with i.
  void SelectMode(int i);
  void OpenLink(const std::string& url);

private:
  int OpenChapters() const;
};
