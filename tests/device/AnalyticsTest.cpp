// Each progression event is one well-formed JSON line in analytics.jsonl, written at once.

#include "platform/analytics/AnalyticsService.h"
#include "support/HeadlessEngine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using testing_support::HeadlessEngine;
using testing_support::TempFolder;

// Sends progression events through the static service and through systems built directly, then
// reads the file back from disk to judge them. Writer and reader share the fixture's temporary
// folder, so a line count taken right after a call shows whether that call had already reached the
// disk. Records are split at newlines, so a raw line break inside one would raise the count.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsTest : public HeadlessEngine {
protected:
  TempFolder folder;
  // Must stay below folder: members are built in declaration order, and this initializer reads
  // folder.path().
  std::filesystem::path file = folder.path() / engine::AnalyticsSystem::FileName;
};

TEST_F(AnalyticsTest, EachEventIsOneWellFormedLineWrittenAtOnce) {
  engine.AddSystem<engine::AnalyticsSystem>(folder.path());
  engine::AnalyticsService::Initialize();
  StepSeconds(1.5);
  engine::AnalyticsService::ProgressionEvent(engine::ProgressionStatus::Start, "Episode1 Level No3");
  EXPECT_EQ(Lines(file).size(), 1u); // on disk before anything else happens
  engine::AnalyticsService::ProgressionEvent(engine::ProgressionStatus::Start, "Multiplayer");
  // The quotes, newline, tab and control byte all need escaping; a raw newline here would give
  // five lines instead of four.
  engine::AnalyticsService::ProgressionEvent(engine::ProgressionStatus::Fail, "a \"quoted\"\nline\tbreak \x01");
  engine::AnalyticsService::ProgressionEvent(engine::ProgressionStatus::Complete, "Episode2 Level No1");

  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 4u);
  const std::regex isoUtc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  const char* statuses[] = {"Start", "Start", "Fail", "Complete"};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // With exceptions off, a malformed line yields a discarded value, so the assertion below fails
    // under the traced line instead of throwing.
    const auto record = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    EXPECT_EQ(record.size(), 4u);
    EXPECT_EQ(record.at("status"), statuses[i]);
    EXPECT_TRUE(record.at("text").is_string());
    // No frame passes between the four events, so they all carry the same game time.
    EXPECT_NEAR(record.at("gameTime").get<double>(), 1.5, 0.02);
    EXPECT_TRUE(std::regex_match(record.at("wallClock").get<std::string>(), isoUtc));
  }
  EXPECT_EQ(nlohmann::json::parse(lines[2]).at("text"), "a \"quoted\"\nline\tbreak \x01");
}

TEST_F(AnalyticsTest, ALaterRunAppendsToTheSameFile) {
  {
    // The inner scope destroys the first system before the second opens the same folder, as two
    // separate runs would.
    engine::AnalyticsSystem first(folder.path());
    first.ProgressionEvent(engine::ProgressionStatus::Start, "Episode1 Level No1", 0);
  }
  engine::AnalyticsSystem second(folder.path());
  second.ProgressionEvent(engine::ProgressionStatus::Start, "Episode1 Level No2", 0);
  EXPECT_EQ(Lines(file).size(), 2u);
}

TEST_F(AnalyticsTest, WithoutADataFolderEventsOnlyReachTheLog) {
  engine::AnalyticsSystem sink{std::filesystem::path{}};
  sink.ProgressionEvent(engine::ProgressionStatus::Start, "Multiplayer", 0);
  EXPECT_TRUE(sink.path().empty());
}

} // namespace
