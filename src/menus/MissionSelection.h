#pragma once
// MissionSelection: the episode screen. It locks the episodes not yet open, shows how far each
// open one is played ("n / 24"), and runs an attention cycle that fades the episode buttons one
// after another while typing their titles.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class MissionSelection : public engine::Component {
public:
  std::vector<engine::Ref<engine::Button>> GamisodeButtons;
  std::vector<engine::Ref<engine::Image>> GamisodeIconImages;
  std::vector<engine::Ref<engine::Image>> GamisodeLockImages;
  std::vector<engine::Ref<engine::Text>> GamisodeTittleText;
  std::vector<engine::Ref<engine::Text>> GamisodeStatusText;
  std::vector<std::string> GamisodeTilleMessage;
  std::vector<std::string> GamisodeStatusMessage;
  bool UseFading = false;
  bool UseOrigionalText = false;
  bool UseTypingEffect = false;
  float ImageSelectDealay = 2;
  float DelayRoundTime = 5;
  float fadeTime = 0.5f;
  float typingDelay = 0.05f;
  int currentImageNumber = 0;
  engine::SequenceHandle CurrentSequence;
  bool assignGamisode = false;
  int gamiSodeNumber = 1;
  int levelsPerEpisode = 24; // every episode holds this many levels

  void OnActivate() override;
  void OnDeactivate() override;

  // Bound to episode button k with k + 1.
  void SelectGamisode(int MissionNumber);

private:
  void CaptureTexts();
  void ShowLocks();
  engine::Sequence AttentionCycle();
  engine::Sequence Fade(engine::Ref<engine::Image> image, bool fadeIn);
  engine::Sequence Type(engine::Ref<engine::Text> text, std::string message);
};
