#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/input/RigRecording.h"

#include <cstring>
#include <string>

namespace {

// The build string the recording names (after the magic and the format version), so that inputs
// get past the build check; empty when the input is too short to have one.
std::string RecordedBuild(const uint8_t* data, size_t size) {
  constexpr size_t kAt = 8 + sizeof(uint32_t);
  uint32_t length = 0;
  if (size < kAt + sizeof length) return {};
  std::memcpy(&length, data + kAt, sizeof length);
  if (size - kAt - sizeof length < length) return {};
  return std::string(reinterpret_cast<const char*>(data + kAt + sizeof length), length);
}

} // namespace

// The input is a recording: opened as this build (whatever it names) and as another one, then
// played to the end.
int FuzzReplay(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const auto file = WriteScratch("replay.rec", data, size);
  const std::string build = RecordedBuild(data, size);
  for (const std::string& as : {build, build + "-other"}) {
    std::string error;
    const auto replay = engine::RigReplay::Open(file, as, error);
    FuzzCheck((replay == nullptr) != error.empty(), "a replay with an error, or none without");
    if (!replay) {
      FuzzCheck(error.starts_with(file.string()), "the error does not name the file");
      continue;
    }
    FuzzCheck(as == build, "a recording of another build was accepted");
    engine::RigFrame frame;
    size_t played = 0;
    while (replay->Next(frame)) ++played;
    FuzzCheck(played == replay->frameCount() && replay->finished(), "frames played differ from the count");
    FuzzCheck(replay->nextFrameSeconds() == 0.f, "a finished replay has a next frame");
  }
  return 0;
}
