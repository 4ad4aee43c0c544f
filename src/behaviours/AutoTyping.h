#pragma once
// AutoTyping: types a message into a text widget letter by letter (in, out, or both in turn),
// with a typing click per letter, then fires onTypingComplete.

#include "behaviours/BehaviourTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class AutoTyping : public engine::Component {
public:
  StartTypingOn typeTextOn = StartTypingOn::OnActivate;
  TypingTextType TypingType = TypingTextType::Forward;
  engine::Ref<engine::Text> typingText; // its own text when none is set
  std::string typingMessage;
  float typingDelay = 0.03f;
  float repeatDelay = 0.03f;
  std::vector<engine::AudioClipPtr> typingSound;
  float startDelay = 0;
  engine::Hooks<> onTypingComplete;

  // Types the widget's current text.
  void TypText();
  // Sets the widget's text, then types it.
  void TypText(const std::string& text);
  // Sets the widget's text and the message, and types the message.
  void TypText(const std::string& text, const std::string& message);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnActivate() override;

private:
  void Start();
  void Show(size_t letters);
  void PlayTypingSound();
  engine::Sequence TypeIn();
  engine::Sequence TypeOut();
  engine::Sequence Repeat();
  size_t Letters() const;
};
