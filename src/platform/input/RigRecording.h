#pragma once
// Recording and replaying the touch rig frame by frame (--record / --replay).
//
// File (little endian): "OPRIGREC", format version, the build string, the button and axis names,
// the recorder's tags (seed, step, ...), the frame count, then one record per frame (the frame's
// real seconds, the held buttons as a 64-bit mask, then each raw axis as a float), so a windowed
// run replays with the frame times it had. The frame count is written when the recording
// is closed; a file whose recorder never closed it, that is cut short, or that was made by another
// build or with other names is refused with a message saying which.

#include "platform/input/TouchInputRig.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using RigTags = std::vector<std::pair<std::string, std::string>>;

class RigRecorder {
public:
  // Creates the file; nullptr with `error` when it cannot be written.
  static std::unique_ptr<RigRecorder> Create(const std::filesystem::path& path, const std::string& build,
                                             const RigTags& tags, std::string& error);
  ~RigRecorder(); // closes the file

  // One frame's input and its real duration.
  void Write(const RigFrame& frame, float seconds);
  // Writes the frame count and closes; later writes are ignored.
  void Close();
  uint64_t frames() const { return frames_; }

private:
  RigRecorder() = default;
  std::ofstream out_;
  std::streampos countAt_{};
  uint64_t frames_ = 0;
  bool open_ = false;
};

// Whether a replay must come from this very build (a replay that must reach the same state), or
// may come from any build with the same format and names (a benchmark of shipped input).
enum class ReplayBuild { Same, Any };

class RigReplay {
public:
  // Reads and checks the whole file; nullptr with `error` (naming the file) when it is not a
  // complete recording of this build (of any build, with ReplayBuild::Any).
  static std::unique_ptr<RigReplay> Open(const std::filesystem::path& path, const std::string& build,
                                         std::string& error, ReplayBuild accept = ReplayBuild::Same);

  // The next frame, or false once every frame has been played.
  bool Next(RigFrame& frame);
  // The real seconds the next frame took when recorded (0 when finished): the app's loop runs
  // the frame with it.
  float nextFrameSeconds() const;
  bool finished() const { return next_ >= frames_.size(); }
  size_t frameCount() const { return frames_.size(); }
  size_t played() const { return next_; }
  // A tag the recorder stored, or "" when absent.
  const std::string& Tag(std::string_view key) const;
  const RigTags& tags() const { return tags_; }
  // The build that made the recording.
  const std::string& recordedBuild() const { return build_; }

private:
  RigReplay() = default;
  std::vector<RigFrame> frames_;
  std::vector<float> seconds_;
  RigTags tags_;
  std::string build_;
  size_t next_ = 0;
};

} // namespace engine
