/*
 * Types a message by showing ever longer or shorter beginnings of it in the widget. The configured
 * moment or a direct call leads to a TypText overload, which settles the message, and then to
 * Start, which picks the sequence for the typing mode. The sequences share typingMessage, so the
 * overloads that replace it stop the running ones first.
 */
#include "behaviours/AutoTyping.h"

#include "audio/SoundManager.h"
#include "platform/core/Engine.h"

void AutoTyping::OnCreate() {
  if (typeTextOn == StartTypingOn::OnCreate) TypText();
}

void AutoTyping::OnFirstFrame() {
  if (typeTextOn == StartTypingOn::OnFirstFrame) TypText();
}

void AutoTyping::OnActivate() {
  if (typeTextOn == StartTypingOn::OnActivate) TypText();
}

void AutoTyping::TypText() {
  StopAllSequences();
  if (!typingText) typingText = object().GetComponent<engine::Text>();
  if (engine::Text* text = typingText.Get()) typingMessage = text->text;
  Start();
}

// The widget is filled first because the plain TypText reads its message back from there.
void AutoTyping::TypText(const std::string& text) {
  if (!typingText) typingText = object().GetComponent<engine::Text>();
  if (engine::Text* widget = typingText.Get()) widget->text = text;
  TypText();
}

// The given text stays visible only until Show(0) blanks the widget, which in the repeating mode
// happens after the start delay.
void AutoTyping::TypText(const std::string& text, const std::string& message) {
  StopAllSequences();
  if (!typingText) typingText = object().GetComponent<engine::Text>();
  if (engine::Text* widget = typingText.Get()) widget->text = text;
  typingMessage = message;
  Start();
}

void AutoTyping::Start() {
  // On an inactive object no typing starts, though the message has already been stored.
  if (!object().activeInHierarchy()) return;
  switch (TypingType) {
  case TypingTextType::Forward:
    StartSequence("Type", TypeIn());
    break;
  case TypingTextType::Backward:
    StartSequence("Type", TypeOut());
    break;
  case TypingTextType::None:
  case TypingTextType::Loop:
    StartSequence("Repeat", Repeat());
    break;
  }
}

// Letters are code points, so a letter is never cut in half.
size_t AutoTyping::Letters() const {
  size_t n = 0;
  for (size_t i = 0; i < typingMessage.size(); ++n) engine::NextCodepoint(typingMessage, i);
  return n;
}

void AutoTyping::Show(size_t letters) {
  size_t end = 0;
  // Stops at the end of the message, so asking for too many letters shows all of it.
  for (size_t k = 0; k < letters && end < typingMessage.size(); ++k) engine::NextCodepoint(typingMessage, end);
  if (engine::Text* text = typingText.Get()) text->text.assign(typingMessage, 0, end);
}

void AutoTyping::PlayTypingSound() {
  // Without clips the typing is silent, and the random pick below never gets an empty range.
  if (typingSound.empty()) return;
  const int pick = engine().random().Range(0, static_cast<int>(typingSound.size()));
  SoundManager::instance().PlayCustomeSoundClip(typingSound[static_cast<size_t>(pick)], false);
}

engine::Sequence AutoTyping::TypeIn() {
  Show(0);
  co_await engine::Wait(startDelay);
  const size_t letters = Letters();
  // Starts at 0, so three letters take four steps, 0 to 3, with a wait before each step but the
  // first.
  for (size_t n = 0; n <= letters; ++n) {
    if (n > 0) co_await engine::Wait(typingDelay);
    Show(n);
    PlayTypingSound();
  }
  onTypingComplete.Fire();
}

engine::Sequence AutoTyping::TypeOut() {
  Show(0);
  co_await engine::Wait(startDelay);
  const size_t letters = Letters();
  // The test compares before it decrements, so the body sees n from `letters` down to 0 and never
  // a wrapped unsigned value.
  for (size_t n = letters + 1; n-- > 0;) {
    if (n < letters) co_await engine::Wait(typingDelay);
    Show(n);
    PlayTypingSound();
  }
  onTypingComplete.Fire();
}

engine::Sequence AutoTyping::Repeat() {
  co_await engine::Wait(startDelay);
  // Time for one direction: 20 letters at 0.03 seconds make 0.6. The loop adds half of repeatDelay
  // after typing in and all of it after typing out.
  const float typing = typingDelay * static_cast<float>(Letters());
  for (;;) {
    StartSequence("Type", TypeIn());
    co_await engine::Wait(typing + repeatDelay * 0.5f);
    StartSequence("Type", TypeOut());
    co_await engine::Wait(typing + repeatDelay);
  }
}
