#pragma once
// WAV files: reading clips (16-bit PCM or 32-bit float, mono or stereo) and writing a capture.

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

// Reads a WAV file into a clip; on failure returns nullptr and says why in `error`.
AudioClipPtr ReadWav(const std::filesystem::path& path, std::string* error = nullptr);

// Streams interleaved float frames into a 16-bit PCM WAV; the sizes are patched on Close.
class WavWriter {
public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (or truncates) the file; false with `error` set when it cannot be written.
  bool Open(const std::filesystem::path& path, int sampleRate, int channels, std::string* error = nullptr);
  // Appends frames, clamped to -1..1.
  void Append(const float* interleaved, int frames);
  // Finishes the header; the file is complete after this.
  void Close();
  bool isOpen() const { return file_ != nullptr; }
  int64_t framesWritten() const { return frames_; }

private:
  void WriteHeader();
  std::FILE* file_ = nullptr;
  int sampleRate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
};

} // namespace engine
