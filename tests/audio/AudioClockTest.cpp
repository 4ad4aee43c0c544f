// The audio clock without a device: it counts the samples of the frames the engine ran, however
// fast or slow they ran on the wall clock; and a device that cannot open says so in one line.
#include "AudioFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace {

using testing_support::AudioFixture;

// Frames of the kinds a headless run, a replay and a stall hand the engine, all far faster than
// they claim: the clock must hold the simulated samples after every one of them.
TEST_F(AudioFixture, TheHeadlessClockCountsTheSimulatedSamplesOfEveryFrame) {
  auto* s = Source(Level(0.1f));
  s->PlayScheduled(7.25); // inside the stall below
  const float frames[] = {1 / 60.f, 1 / 30.f, 1 / 144.f, 0.75f /* a stall, longer than a game step */, 1.f};
  double simulated = 0;
  for (int i = 0; i < 40; ++i)
    for (float seconds : frames) {
      engine.RunFrame(seconds);
      simulated += seconds;
      ASSERT_EQ(audio.mixedFrames(), std::llround(engine.time().realtimeSinceStartup * audio.sampleRate()))
          << "after frame " << i << " of " << seconds << " s";
    }
  EXPECT_NEAR(audio.dspTime(), simulated, 1e-3) << "about 73 s of game in a blink of wall time";
  const auto heard = Heard();
  EXPECT_EQ(static_cast<int64_t>(heard.size()), audio.mixedFrames());
  EXPECT_EQ(Onsets(heard), (std::vector<int64_t>{audio.FrameAt(7.25)})) << "the scheduled clip on its sample";
}

// Runs `fn` with stderr going to a file, and returns what was written.
template <typename Fn> std::string StderrOf(const std::filesystem::path& file, Fn&& fn) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(out, STDERR_FILENO);
  ::close(out);
  fn();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

size_t CountLines(const std::string& text, std::string_view with) {
  size_t n = 0;
  for (size_t at = text.find(with); at != std::string::npos; at = text.find(with, at + 1)) ++n;
  return n;
}

TEST(AudioDevice, OpeningOneOnAMachineWithoutSoundPrintsOnlyTheGamesWarning) {
  testing_support::TempFolder folder;
  std::string output;
  const std::string printed = StderrOf(folder.path() / "stderr.txt", [&] {
    engine::Engine engine;
    auto& audio = engine.AddSystem<engine::AudioSystem>(
        engine, engine::AudioOptions{.output = engine::AudioOutputKind::Device, .proceduralClips = false});
    output = audio.outputName();
  });
  EXPECT_EQ(CountLines(printed, "ALSA lib"), 0u) << printed;
  if (output == "none") {
    EXPECT_EQ(CountLines(printed, "playing silently"), 1u) << printed;
  }
}

} // namespace
