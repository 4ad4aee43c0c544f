// The objective text typed on the objective panel, and the elapsed-time counter.
#include "MissionFlowFixture.h"

#include "behaviours/AutoTyping.h"
#include "levelflow/CalculateTime.h"
#include "levelflow/LevelRecords.h"
#include "levelflow/ObjectiveHandler.h"
#include "platform/audio/WavFile.h"

namespace {

using testing_support::MissionFlow;

TEST(ObjectiveText, ChosenByModeAndLevel) {
  EXPECT_EQ(ObjectiveHandler::ObjectiveFor(1, 1, 6, 0), "Kill 6 Terrorists and Clear out the Area. Good Luck!");
  EXPECT_EQ(ObjectiveHandler::ObjectiveFor(2, 2, 4, 1),
            "Welcome back Soldier, You need to kill 4 enemies fast and clear the area of terrorist activity");
  EXPECT_EQ(ObjectiveHandler::ObjectiveFor(2, 5, 9, 0), "Kill 9 Terrorist, Make sure there is no civillian damage");
  EXPECT_EQ(ObjectiveHandler::ObjectiveFor(2, 5, 9, 1), "You have to kill 9 terrorists before time runs out");
  for (int mode : {3, 4})
    EXPECT_EQ(ObjectiveHandler::ObjectiveFor(mode, 1, 9, 0).rfind("Good Day Captain.", 0), 0u) << mode;
}

TEST_F(MissionFlow, ObjectivePanelTypesTheTextLetterByLetter) {
  GamePlayHandler& flow = Start(1, 4, false, 6);
  auto* objective = flow.ObjectivePanel->GetComponent<ObjectiveHandler>();
  ASSERT_NE(objective, nullptr);
  const std::string& shown = objective->objectTiveText->text;
  EXPECT_LT(shown.size(), 5u) << "typing has only begun";
  StepSeconds(0.3);
  const size_t partial = shown.size();
  EXPECT_GT(partial, 3u);
  StepSeconds(5);
  EXPECT_GT(shown.size(), partial);
  // The objective names the level's own enemy count, set by the placement before the text is chosen.
  const auto records = LoadLevelTable(1);
  ASSERT_TRUE(records);
  const int enemies = static_cast<int>(records->Find(4)->enemies.size());
  const std::string a = ObjectiveHandler::ObjectiveFor(1, 4, enemies, 0),
                    b = ObjectiveHandler::ObjectiveFor(1, 4, enemies, 1);
  EXPECT_TRUE(shown == a || shown == b) << shown;
}

// Where a sound starts after silence, in the left channel of a capture.
size_t Onsets(const engine::AudioClip& heard) {
  size_t onsets = 0;
  for (size_t i = 0; i < heard.samples.size(); i += 2)
    if (heard.samples[i] != 0 && (i == 0 || heard.samples[i - 2] == 0)) ++onsets;
  return onsets;
}

TEST_F(MissionFlow, ObjectiveTextClicksAtEveryTypingStep) {
  // A short steady click stands in for the typing clip; the panel's pop-up, the background loop and
  // the button clicks of the input mapping's set-up are made silent, so each click stands alone.
  const auto clip = [](const char* name, float level, int samples) {
    return engine::MakeClip(name, 48000, 1, std::vector<float>(static_cast<size_t>(samples), level));
  };
  audio.clips().Add(clip(engine::clipnames::kTyping, 0.5f, 240));
  audio.clips().Add(clip(engine::clipnames::kUiPopUp, 0, 4800));
  audio.clips().Add(clip(engine::clipnames::kUiClick, 0, 4800));
  audio.clips().Add(clip(engine::clipnames::kBackground, 0, 48000));
  ASSERT_TRUE(audio.StartCapture(data.path() / "heard.wav"));
  GamePlayHandler& flow = Start(1, 4, false, 6);
  auto* typing = flow.ObjectivePanel->GetComponentInChildren<AutoTyping>();
  ASSERT_NE(typing, nullptr);
  int completed = 0;
  typing->onTypingComplete.Add([&] { ++completed; });
  StepSeconds(6);
  ASSERT_EQ(completed, 1);
  audio.StopCapture();
  const auto heard = engine::ReadWav(data.path() / "heard.wav");
  ASSERT_NE(heard, nullptr);
  // One click per step: the empty text, then each letter.
  EXPECT_EQ(Onsets(*heard), typing->typingMessage.size() + 1);
}

TEST_F(MissionFlow, ElapsedTimeCounterShowsMinutesAndSeconds) {
  auto* counter = Make("Clock")->AddComponent<CalculateTime>();
  counter->timertxt = Make("Text")->AddComponent<engine::Text>();
  EXPECT_EQ(CalculateTime::instance.Get(), counter);
  EXPECT_EQ(CalculateTime::Format(125), "02 : 05");
  StepSeconds(125.05);
  EXPECT_EQ(counter->timertxt->text, "02 : 05");
  counter->starttime = false;
  StepSeconds(5);
  EXPECT_EQ(counter->timertxt->text, "02 : 05");
}

} // namespace
