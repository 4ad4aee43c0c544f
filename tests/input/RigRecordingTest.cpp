// Recording the rig and replaying it: the same state after N frames, and bad files refused.

#include "support/HeadlessEngine.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

#include <fstream>

namespace {

using namespace engine::input;
using testing_support::HeadlessEngine;

// Long enough for all of Script: its last tap falls on frame 73 and the last mouse delta on frame
// 74.
constexpr int kFrames = 90;
// Stored in the recording and compared again on opening, so both sides must pass the same text.
constexpr const char* kBuild = "test-build";

// What a game component would make of the rig: movement, look and counted presses.
struct Totals {
  // The defaulted comparison is exact, floats included: a replay that differs by a rounding error
  // counts as different.
  glm::vec2 moved{0}, looked{0};
  int shots = 0, jumps = 0;
  bool operator==(const Totals&) const = default;
};

struct Tally : engine::Component {
  Totals totals;
  void OnFrame() override {
    // Looked up through the component's own engine, so the same type works in the recording engine
    // and in the replaying one.
    const auto& rig = engine::InputSystem::Of(engine())->rig();
    totals.moved += glm::vec2(rig.GetAxis(kMoveX), rig.GetAxis(kMoveY));
    totals.looked += glm::vec2(rig.GetAxisRaw(kMouseX), rig.GetAxisRaw(kMouseY));
    totals.shots += rig.GetButtonDown(kFire);
    // Jumps are counted on release and shots on the press, so the totals cover both kinds of edge.
    totals.jumps += rig.GetButtonUp(kJump);
  }
};

class RigRecordingTest : public HeadlessEngine {
protected:
  testing_support::TempFolder folder;
  // Built from folder, so it has to stay declared after it.
  std::filesystem::path file = folder.path() / "run.rig";

  static engine::InputScript Script() {
    engine::InputScript s;
    s.Axis(kMoveY, 1, 5).Axis(kMoveX, -0.5f, 20).Axis(kMoveY, 0, 40).Hold(kJump, 30, 33);
    // Taps on frames 10, 17 and so on up to 73, ten in all. Each is followed a frame later by a
    // mouse delta of its own size, such as 2.5 on frame 11, so a lost delta changes the total.
    for (uint64_t f = 10; f < 80; f += 7) s.Tap(kFire, f).Delta(kMouseX, 0.25f * static_cast<float>(f), f + 1);
    return s;
  }

  // Recording begins before the first step, so the file covers every frame that Tally sees.
  // Stopping it completes the file, which replay needs. Tally stays in the fixture's engine, where
  // a test can read its totals afterwards.
  void Record() {
    auto& input = engine.AddSystem<engine::InputSystem>(engine);
    std::string error;
    ASSERT_TRUE(input.StartRecording(file, kBuild, {{"seed", "7"}}, error)) << error;
    input.SetScript(Script());
    Make("Tally")->AddComponent<Tally>();
    Step(kFrames);
    input.StopRecording();
  }

  // The first bytes of a recording, with the rest cut off.
  void Truncate(std::uintmax_t keep) { std::filesystem::resize_file(file, keep); }
};

TEST_F(RigRecordingTest, ReplayReachesTheSameStateAfterNFrames) {
  Record();
  const Totals recorded = engine.FindObjectOfType<Tally>()->totals;
  const engine::RigFrame recordedFrame = engine.GetSystem<engine::InputSystem>()->rig().current();
  EXPECT_GT(recorded.shots, 5);
  EXPECT_EQ(recorded.jumps, 1);

  // A second engine with no script set: whatever its rig shows has to come from the file.
  engine::Engine replayed;
  auto& input = replayed.AddSystem<engine::InputSystem>(replayed);
  std::string error;
  auto replay = engine::RigReplay::Open(file, kBuild, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->frameCount(), static_cast<size_t>(kFrames));
  EXPECT_EQ(replay->Tag("seed"), "7");
  input.StartReplay(std::move(replay));
  auto* tally = replayed.CreateObject("Tally")->AddComponent<Tally>();
  for (int i = 0; i < kFrames; ++i) {
    // Read before the frame runs, because it gives the length of the frame about to be played.
    // Passing the recorded length on keeps time-dependent values such as the smoothed axes in
    // step.
    EXPECT_FLOAT_EQ(input.replay()->nextFrameSeconds(), testing_support::kFrame);
    replayed.RunFrame(input.replay()->nextFrameSeconds());
  }
  // Compares the rig's last frame as well as the sums, since totals alone could hide errors that
  // cancel out.
  EXPECT_EQ(input.rig().current(), recordedFrame);
  EXPECT_EQ(tally->totals, recorded);
  EXPECT_FALSE(replayed.quitRequested());
  replayed.RunFrame(testing_support::kFrame); // one past the end: the run ends
  EXPECT_TRUE(replayed.quitRequested());
}

TEST_F(RigRecordingTest, BadFilesAreRefusedWithTheReason) {
  Record();
  const auto size = std::filesystem::file_size(file);
  std::string error;
  // The file itself is whole here; only the build name differs, and the message quotes the one
  // stored in the file.
  EXPECT_FALSE(engine::RigReplay::Open(file, "another-build", error));
  EXPECT_NE(error.find("recorded by build \"test-build\""), std::string::npos) << error;

  // Cuts just the last three bytes, so the start of the file still reads as a recording and the
  // loss shows only at the end.
  Truncate(size - 3);
  EXPECT_FALSE(engine::RigReplay::Open(file, kBuild, error));
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;

  for (std::uintmax_t keep : {0, 5, 20, 200}) {
    Truncate(keep);
    EXPECT_FALSE(engine::RigReplay::Open(file, kBuild, error)) << keep;
  }
  std::ofstream(file) << "not a recording at all";
  EXPECT_FALSE(engine::RigReplay::Open(file, kBuild, error));
  EXPECT_NE(error.find("not an input recording"), std::string::npos) << error;
  EXPECT_FALSE(engine::RigReplay::Open(folder.path() / "missing.rig", kBuild, error));
}

TEST_F(RigRecordingTest, UnfinishedRecordingIsRefused) {
  std::string error;
  {
    auto recorder = engine::RigRecorder::Create(file, kBuild, {}, error);
    ASSERT_TRUE(recorder);
    recorder->Write({}, testing_support::kFrame);
    // Flushes what was written without the closing frame count, as a crash would leave it.
    std::filesystem::copy_file(file, folder.path() / "copy.rig");
  }
  // Waits until the recorder's scope has closed, so that nothing the recorder does to its own file
  // on the way out can touch the copy that now takes its place.
  std::filesystem::rename(folder.path() / "copy.rig", file);
  EXPECT_FALSE(engine::RigReplay::Open(file, kBuild, error));
  EXPECT_NE(error.find("never finished"), std::string::npos) << error;
}

} // namespace
