/*
 * Stands in for a sound device: it discards the samples and asks for frames according to the
 * engine's clock.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/core/Engine.h"

#include <cmath>

namespace engine {

namespace {

class NullOutput final : public AudioOutput {
public:
  NullOutput(int sampleRate, double startRealTime) : sampleRate_(sampleRate), start_(startRealTime) {}
  int64_t FramesWanted(const Engine& engine, int64_t mixedFrames) override {
    const double elapsed = engine.time().realtimeSinceStartup - start_;
    // The total is rounded, not each request, so errors do not add up: 0.5 s at 48000 Hz with
    // 23200 mixed asks for 800.
    return std::llround(elapsed * sampleRate_) - mixedFrames;
  }
  void Write(const float*, int) override {}
  const char* name() const override { return "none"; }

private:
  int sampleRate_;
  double start_;
};

} // namespace

std::unique_ptr<AudioOutput> MakeNullOutput(int sampleRate, double startRealTime) {
  return std::make_unique<NullOutput>(sampleRate, startRealTime);
}

} // namespace engine
