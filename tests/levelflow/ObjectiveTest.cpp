// The objective text typed on the objective panel, and the elapsed-time counter.
#include "MissionFlowFixture.h"

#include "levelflow/CalculateTime.h"
#include "levelflow/ObjectiveHandler.h"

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
  const std::string a = ObjectiveHandler::ObjectiveFor(1, 4, 6, 0), b = ObjectiveHandler::ObjectiveFor(1, 4, 6, 1);
  EXPECT_TRUE(shown == a || shown == b) << shown;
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
