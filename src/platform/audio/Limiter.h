#pragma once
// The master bus limiter: keeps the summed voices under full scale. Below its ceiling a mix
// passes untouched; a peak above it pulls the gain down at once, and the gain recovers over a
// short release, so a burst of gunfire stays loud without clipping and the ambience between
// shots is left alone.

namespace engine {

class Limiter {
public:
  static constexpr float kCeiling = 0.97f;
  static constexpr float kReleaseSeconds = 0.06f;

  explicit Limiter(int sampleRate);

  // Limits `frames` interleaved stereo frames in place.
  void Process(float* stereo, int frames);
  float gain() const { return gain_; }

private:
  float release_; // how much of the way back to unity the gain moves each frame
  float gain_ = 1;
};

} // namespace engine
