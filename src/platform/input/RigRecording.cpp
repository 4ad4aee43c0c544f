/*
 * Saves latched rig frames to a binary file and reads them back. The recorder writes a header
 * (magic, format version, build, button and axis names, tags, frame count) and then fixed-size
 * records; the count stays a placeholder until Close fills it in. Open loads the whole file,
 * checks the header in the same order and returns a replay only if everything fits, after which
 * Next hands out the frames one at a time. Writer and reader must change together, with
 * kFormatVersion.
 */
#include "platform/input/RigRecording.h"

#include <fmt/format.h>

#include <cstring>
#include <iterator>
#include <limits>

namespace engine {

namespace {

constexpr char kMagic[8] = {'O', 'P', 'R', 'I', 'G', 'R', 'E', 'C'};
constexpr uint32_t kFormatVersion = 1;
constexpr uint64_t kOpenCount = std::numeric_limits<uint64_t>::max(); // the recorder has not closed it
constexpr uint64_t kFlushFrames = 60;
// Must match what Write puts out: seconds, buttons, then the axes. With eight axes that is 4 + 8 +
// 32 = 44 bytes.
constexpr size_t kRecordSize = sizeof(float) + sizeof(uint64_t) + sizeof(float) * kRigAxisCount;

template <typename T> void Put(std::ofstream& out, T value) {
  // Raw memory goes to disk, so the byte order is that of the machine that recorded.
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutString(std::ofstream& out, std::string_view s) {
  Put<uint32_t>(out, static_cast<uint32_t>(s.size()));
  out.write(s.data(), static_cast<std::streamsize>(s.size()));
}

// Reads a file image front to back; every read says whether the bytes were there.
class Reader {
public:
  explicit Reader(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
  template <typename T> bool Get(T& value) {
    // at_ never passes the end, so the subtraction cannot wrap; a failed read leaves at_ and value
    // as they were.
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool GetString(std::string& s) {
    uint32_t n = 0;
    if (!Get(n) || bytes_.size() - at_ < n) return false;
    s.assign(bytes_.data() + at_, n);
    at_ += n;
    return true;
  }
  size_t left() const { return bytes_.size() - at_; }

private:
  std::vector<char> bytes_;
  size_t at_ = 0;
};

template <size_t N> bool NamesMatch(Reader& in, const std::array<std::string_view, N>& names) {
  uint32_t count = 0;
  // Count and order must both agree, because frames hold buttons and axes by position, not by
  // name.
  if (!in.Get(count) || count != N) return false;
  std::string name;
  for (std::string_view expected : names)
    if (!in.GetString(name) || name != expected) return false;
  return true;
}

} // namespace

std::unique_ptr<RigRecorder> RigRecorder::Create(const std::filesystem::path& path, const std::string& build,
                                                 const RigTags& tags, std::string& error) {
  std::unique_ptr<RigRecorder> r(new RigRecorder());
  r->out_.open(path, std::ios::binary | std::ios::trunc);
  if (!r->out_) {
    error = fmt::format("{}: cannot write the recording", path.string());
    return nullptr;
  }
  std::ofstream& out = r->out_;
  out.write(kMagic, sizeof kMagic);
  Put(out, kFormatVersion);
  PutString(out, build);
  Put<uint32_t>(out, kRigButtonCount);
  for (std::string_view n : input::kButtonNames) PutString(out, n);
  Put<uint32_t>(out, kRigAxisCount);
  for (std::string_view n : input::kAxisNames) PutString(out, n);
  Put<uint32_t>(out, static_cast<uint32_t>(tags.size()));
  for (const auto& [key, value] : tags) PutString(out, key), PutString(out, value);
  // Remembered so that Close can return here and replace the placeholder with the real count.
  r->countAt_ = out.tellp();
  Put(out, kOpenCount);
  out.flush();
  r->open_ = true;
  return r;
}

RigRecorder::~RigRecorder() { Close(); }

void RigRecorder::Write(const RigFrame& frame, float seconds) {
  if (!open_) return;
  Put(out_, seconds);
  Put(out_, frame.buttons);
  for (float a : frame.axes) Put(out_, a);
  // Now and then on disk, so a run that dies leaves most of its frames behind.
  if (++frames_ % kFlushFrames == 0) out_.flush();
}

void RigRecorder::Close() {
  // The destructor calls this too, so a second call must do nothing.
  if (!open_) return;
  open_ = false;
  out_.seekp(countAt_);
  Put(out_, frames_);
  out_.close();
}

std::unique_ptr<RigReplay> RigReplay::Open(const std::filesystem::path& path, const std::string& build,
                                           std::string& error, ReplayBuild accept) {
  const std::string file = path.string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot read the recording", file);
    return nullptr;
  }
  Reader r(std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  char magic[sizeof kMagic] = {};
  uint32_t version = 0;
  std::string recordedBuild;
  if (!r.Get(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
    error = fmt::format("{}: not an input recording", file);
    return nullptr;
  }
  if (!r.Get(version) || version != kFormatVersion) {
    error = fmt::format("{}: recording format {} (this build reads {})", file, version, kFormatVersion);
    return nullptr;
  }
  if (!r.GetString(recordedBuild)) {
    error = fmt::format("{}: the recording is truncated in its header", file);
    return nullptr;
  }
  if (accept == ReplayBuild::Same && recordedBuild != build) {
    error = fmt::format("{}: recorded by build \"{}\", this is build \"{}\"", file, recordedBuild, build);
    return nullptr;
  }
  if (!NamesMatch(r, input::kButtonNames) || !NamesMatch(r, input::kAxisNames)) {
    error = fmt::format("{}: the recording's button and axis names differ from this build's", file);
    return nullptr;
  }
  std::unique_ptr<RigReplay> replay(new RigReplay());
  replay->build_ = recordedBuild;
  uint32_t tagCount = 0;
  bool ok = r.Get(tagCount);
  // Stops at the first tag that cannot be read, so a wrong tagCount cannot keep the loop going
  // past the end of the data.
  for (uint32_t i = 0; ok && i < tagCount; ++i) {
    auto& [key, value] = replay->tags_.emplace_back();
    ok = r.GetString(key) && r.GetString(value);
  }
  uint64_t count = 0;
  if (!ok || !r.Get(count)) {
    error = fmt::format("{}: the recording is truncated in its header", file);
    return nullptr;
  }
  if (count == kOpenCount) {
    error = fmt::format("{}: the recording was never finished (the game stopped while recording)", file);
    return nullptr;
  }
  // Both tests are needed: with 44-byte records and a count of 3, 132 bytes pass, while 135 also
  // divide to 3 but leave a remainder.
  if (r.left() % kRecordSize != 0 || r.left() / kRecordSize != count) {
    error = fmt::format("{}: the recording is truncated: {} frames announced, {} bytes of frames for {} bytes each",
                        file, count, r.left(), kRecordSize);
    return nullptr;
  }
  replay->frames_.resize(count);
  replay->seconds_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // These results can be ignored, since the size check has shown that every record is there.
    r.Get(replay->seconds_[i]);
    r.Get(replay->frames_[i].buttons);
    for (float& a : replay->frames_[i].axes) r.Get(a);
  }
  return replay;
}

bool RigReplay::Next(RigFrame& frame) {
  // At the end, frame is left untouched and the caller decides what to latch.
  if (finished()) return false;
  frame = frames_[next_++];
  return true;
}

// Looks ahead without advancing: the time belongs to the frame that the following call to Next
// returns.
float RigReplay::nextFrameSeconds() const { return finished() ? 0.f : seconds_[next_]; }

const std::string& RigReplay::Tag(std::string_view key) const {
  // Static because a reference is returned; a missing tag therefore reads the same as one with an
  // empty value.
  static const std::string kNone;
  for (const auto& [k, v] : tags_)
    if (k == key) return v;
  return kNone;
}

} // namespace engine
