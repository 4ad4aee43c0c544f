#pragma once
// Where mixed audio goes, and what drives the audio clock: a device pulls frames as it plays
// them; with no device the clock follows the durations the loop hands the engine's frames (the
// fixed step in headless runs), never the wall clock, so a headless run at any speed hears every
// sound on the same sample.

#include <cstdint>
#include <memory>

namespace engine {

class Engine;

class AudioOutput {
public:
  virtual ~AudioOutput() = default;
  // Frames the mixer should add now, given how many it has mixed so far.
  virtual int64_t FramesWanted(const Engine& engine, int64_t mixedFrames) = 0;
  // Takes mixed stereo frames, interleaved.
  virtual void Write(const float* interleaved, int frames) = 0;
  virtual const char* name() const = 0;
};

// No sound out; the clock follows the engine's frame clock (realtimeSinceStartup) from
// `startRealTime` on.
std::unique_ptr<AudioOutput> MakeNullOutput(int sampleRate, double startRealTime);
// The SDL2 default playback device, or nullptr (with a log line) when none opens.
std::unique_ptr<AudioOutput> MakeDeviceOutput(int sampleRate);

} // namespace engine
