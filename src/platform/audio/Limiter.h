#pragma once
// The master bus limiter: keeps the summed voices under full scale. Below its ceiling a mix
// passes untouched; a peak above it pulls the gain down at once, and the gain recovers over a
// short release, so a burst of gunfire stays loud without clipping and the ambience between
// shots is left alone.
//
// The envelope moves once per chunk of kChunkFrames frames (well under a millisecond): the gain
// drops for the whole chunk that holds a peak, and recovers along a straight line across each
// chunk, so the work on a sample is one multiply and a quiet bus costs a peak scan.

namespace engine {

class Limiter {
public:
  static constexpr float kCeiling = 0.97f;
  static constexpr float kReleaseSeconds = 0.06f;
  static constexpr int kChunkFrames = 32;

  explicit Limiter(int sampleRate);

  // Limits `frames` interleaved stereo frames in place.
  void Process(float* stereo, int frames);
  float gain() const { return gain_; }

private:
  // How far from unity the gain is left after `frames` frames of release.
  float Remaining(int frames) const;

  float perFrame_; // what is left of the distance to unity after one frame of release
  float perChunk_; // the same after a whole chunk
  float gain_ = 1;
};

} // namespace engine
