/*
 * Turns WAV bytes into a clip and float frames into a 16-bit WAV. Reading loads the whole file,
 * walks its RIFF chunks until the data chunk and decodes that by the format remembered from an
 * earlier fmt chunk; a failure returns nullptr with the path and reason. Writing puts down a
 * provisional header on Open, adds samples on Append and rewrites the header with the real sizes
 * on Close.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// WAV fields are little-endian, so they are assembled byte by byte whatever the host order or
// alignment. The top byte is widened first because shifting a promoted int by 24 could reach the
// sign bit.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, const std::filesystem::path& path, const std::string& why) {
  if (error) *error = fmt::format("{}: {}", path.string(), why);
  return false;
}

AudioClipPtr FailClip(std::string* error, const std::filesystem::path& path, const std::string& why) {
  Fail(error, path, why);
  return nullptr;
}

struct Format {
  uint16_t tag = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
};

// Decodes the data chunk by the format; false when the format is not one we read.
bool Decode(const Format& f, const uint8_t* data, size_t bytes, std::vector<float>& out) {
  // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1. An odd last byte is
  // dropped by the division.
  if (f.tag == 1 && f.bits == 16) {
    out.resize(bytes / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(ReadU16(data + 2 * i)) / 32768.f;
    return true;
  }
  if (f.tag == 3 && f.bits == 32) {
    out.resize(bytes / 4);
    std::memcpy(out.data(), data, out.size() * 4);
    return true;
  }
  return false;
}

} // namespace

AudioClipPtr ReadWav(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FailClip(error, path, "cannot be opened");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
    return FailClip(error, path, "not a RIFF/WAVE file");
  Format f;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = ReadU32(&bytes[at + 4]);
    const uint8_t* body = &bytes[at + 8];
    // The stated size is cut to the bytes present, so a file that ends early still gives the
    // samples it has.
    const size_t avail = std::min<size_t>(size, bytes.size() - at - 8);
    if (!std::memcmp(&bytes[at], "fmt ", 4) && avail >= 16) {
      f = {ReadU16(body), ReadU16(body + 2), ReadU16(body + 14), ReadU32(body + 4)};
      haveFormat = true;
    } else if (!std::memcmp(&bytes[at], "data", 4)) {
      if (!haveFormat) return FailClip(error, path, "data chunk before the fmt chunk");
      if (f.channels < 1 || f.channels > 2 || f.rate == 0)
        return FailClip(error, path, "field channels/rate out of range");
      std::vector<float> samples;
      if (!Decode(f, body, avail, samples))
        return FailClip(error, path,
                        fmt::format("format {} with {} bits is not read (16-bit PCM or 32-bit float)", f.tag, f.bits));
      // Keeps whole frames only: 7 stereo samples become 6.
      samples.resize(samples.size() - samples.size() % f.channels);
      return MakeClip(path.stem().string(), static_cast<int>(f.rate), f.channels, std::move(samples));
    }
    // Chunks are padded to even length, and the padding is not in the size: a 5-byte chunk
    // advances 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return FailClip(error, path, "no data chunk");
}

bool WavWriter::Open(const std::filesystem::path& path, int sampleRate, int channels, std::string* error) {
  // Finishes an earlier capture while its channel and frame counts are still in the members.
  Close();
  file_ = std::fopen(path.string().c_str(), "wb");
  if (!file_) return Fail(error, path, "cannot be written");
  sampleRate_ = sampleRate;
  channels_ = channels;
  frames_ = 0;
  WriteHeader();
  return true;
}

void WavWriter::Append(const float* interleaved, int frames) {
  if (!file_ || frames <= 0) return;
  std::array<int16_t, 1024> chunk;
  const size_t total = static_cast<size_t>(frames) * channels_;
  // Converts through a fixed stack buffer: 1500 stereo frames are 3000 samples, written as 1024,
  // 1024 and 952.
  for (size_t done = 0; done < total;) {
    const size_t n = std::min(chunk.size(), total - done);
    for (size_t i = 0; i < n; ++i)
      chunk[i] = static_cast<int16_t>(std::lround(std::clamp(interleaved[done + i], -1.f, 1.f) * 32767.f));
    std::fwrite(chunk.data(), sizeof(int16_t), n, file_);
    done += n;
  }
  frames_ += frames;
}

void WavWriter::Close() {
  if (!file_) return;
  std::fseek(file_, 0, SEEK_SET);
  WriteHeader();
  std::fclose(file_);
  file_ = nullptr;
}

void WavWriter::WriteHeader() {
  const uint32_t dataBytes = static_cast<uint32_t>(frames_ * channels_ * 2);
  const uint16_t blockAlign = static_cast<uint16_t>(channels_ * 2);
  uint8_t h[44];
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](int at, uint16_t v) {
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, so it is the remaining 36 header bytes plus
  // the data: 48000 stereo frames give 192000 and 192036.
  put32(4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, static_cast<uint16_t>(channels_));
  put32(24, static_cast<uint32_t>(sampleRate_));
  put32(28, static_cast<uint32_t>(sampleRate_) * blockAlign);
  put16(32, blockAlign);
  put16(34, 16);
  std::memcpy(h + 36, "data", 4);
  put32(40, dataBytes);
  std::fwrite(h, 1, sizeof h, file_);
  // Leaves the position after the header, or after existing samples, ready for Append.
  std::fseek(file_, 0, SEEK_END);
}

} // namespace engine
