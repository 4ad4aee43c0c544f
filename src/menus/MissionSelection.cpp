/*
 * Shows which episodes are open and draws attention to them in turn by fading each button's image
 * and retyping its title. OnActivate draws the locks and starts AttentionCycle, which launches
 * Type and Fade as sequences of their own and paces them by waiting. currentImageNumber is the
 * cycle's position, and CurrentSequence holds the fade in progress. SelectGamisode passes the
 * chosen number to GameManager as the current mode.
 */
#include "menus/MissionSelection.h"

#include "platform/core/Engine.h"
#include "state/GameManager.h"

#include <algorithm>

namespace {
engine::Image* ImageOf(const engine::Ref<engine::Button>& button) {
  return button ? button->object().GetComponent<engine::Image>() : nullptr;
}
void SetAlpha(engine::Image& image, float alpha) { image.color.a = alpha; }
} // namespace

void MissionSelection::OnActivate() {
  if (assignGamisode) GameManager::Instance().SetChapterUnlock(gamiSodeNumber);
  currentImageNumber = 0;
  if (UseOrigionalText) Schedule("CaptureTexts", 0.2f, [this] { CaptureTexts(); });
  ShowLocks();
  if (UseFading) {
    // A fade cut off when the screen was left can leave an image half transparent, so alpha is
    // restored before the cycle starts.
    for (auto& button : GamisodeButtons)
      if (engine::Image* image = ImageOf(button)) SetAlpha(*image, 1);
    StartSequence("AttentionCycle", AttentionCycle());
  }
  CurrentSequence = {};
}

// AttentionCycle loops without end, so it is stopped here; the next activation starts a new one
// from the first button.
void MissionSelection::OnDeactivate() { StopAllSequences(); }

void MissionSelection::SelectGamisode(int MissionNumber) { GameManager::Instance().currentMode = MissionNumber; }

void MissionSelection::CaptureTexts() {
  // Titles are captured once. On a later visit a widget may hold a title that Type was stopped in
  // the middle of, and copying it would lose the full text.
  if (!GamisodeTilleMessage.empty() && !GamisodeTilleMessage.front().empty()) return;
  auto copy = [](const std::vector<engine::Ref<engine::Text>>& widgets) {
    std::vector<std::string> texts;
    for (const auto& w : widgets) texts.push_back(w ? w->text : std::string());
    return texts;
  };
  GamisodeTilleMessage = copy(GamisodeTittleText);
  GamisodeStatusMessage = copy(GamisodeStatusText);
}

// Every open episode shows its highest open level out of the levels it holds.
void MissionSelection::ShowLocks() {
  GameManager& game = GameManager::Instance();
  const int open = game.GetChaptersUnlock();
  for (size_t k = 0; k < GamisodeLockImages.size(); ++k) {
    // With 2 episodes open, indices 0 and 1 are usable and index 2 onward is locked.
    const bool locked = static_cast<int>(k) >= open;
    if (GamisodeLockImages[k]) GamisodeLockImages[k]->object().SetActive(locked);
    if (k < GamisodeButtons.size() && GamisodeButtons[k]) GamisodeButtons[k]->SetInteractable(!locked);
    if (k >= GamisodeStatusText.size() || !GamisodeStatusText[k]) continue;
    // Episode numbers start at 1, hence k + 1. The cap keeps the line sensible when the stored
    // level is higher: 30 reached of 24 reads "24 / 24".
    const int reached = std::min(game.GetLevelUnlockForSelectedChapter(static_cast<int>(k) + 1), levelsPerEpisode);
    GamisodeStatusText[k]->text =
        locked ? std::string("Locked") : std::to_string(reached) + " / " + std::to_string(levelsPerEpisode);
  }
}

engine::Sequence MissionSelection::AttentionCycle() {
  for (;;) {
    co_await engine::Wait(1);
    while (currentImageNumber < static_cast<int>(GamisodeButtons.size())) {
      const size_t k = static_cast<size_t>(currentImageNumber);
      if (UseTypingEffect && k < GamisodeTittleText.size() && k < GamisodeTilleMessage.size())
        StartSequence(Type(GamisodeTittleText[k], GamisodeTilleMessage[k]));
      const engine::Ref<engine::Image> image = ImageOf(GamisodeButtons[k]);
      // The wait is a multiple of the fade time: 0.5 s with a factor of 2 gives 1 s. A factor
      // above 1 lets the fade out end before the fade in starts to write the same alpha.
      co_await engine::Wait(fadeTime * ImageSelectDealay);
      CurrentSequence = StartSequence(Fade(image, false));
      co_await engine::Wait(fadeTime * ImageSelectDealay);
      CurrentSequence = StartSequence(Fade(image, true));
      ++currentImageNumber;
    }
    co_await engine::Wait(ImageSelectDealay);
    currentImageNumber = 0;
  }
}

engine::Sequence MissionSelection::Fade(engine::Ref<engine::Image> image, bool fadeIn) {
  float elapsed = 0;
  while (image) {
    elapsed += engine().time().deltaTime;
    // At 0.1 s of a 0.5 s fade, t is 0.2, so alpha is 0.8 going out and 0.2 coming in. The clamp
    // makes the last step land on exactly 0 or 1, and the loop ends only after that value is set.
    const float t = std::clamp(elapsed / fadeTime, 0.f, 1.f);
    SetAlpha(*image, fadeIn ? t : 1 - t);
    if (elapsed >= fadeTime) break;
    co_await engine::NextFrame();
  }
  CurrentSequence = {};
}

// Takes the message by value so that the sequence owns its copy across the waits. "Abc" is written
// as an empty text, "A", "Ab" and "Abc", and typing ends early if the widget goes away.
engine::Sequence MissionSelection::Type(engine::Ref<engine::Text> text, std::string message) {
  for (size_t n = 0; n <= message.size() && text; ++n) {
    text->text = message.substr(0, n);
    co_await engine::Wait(typingDelay);
  }
}
