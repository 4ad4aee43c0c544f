/*
 * Keyframe evaluation for one clip. AddTrack appends a track's keys to arrays shared by the whole
 * clip, then fills the tangents in a second pass, so keyTimes, keyValues and keyTangents stay
 * parallel and firstKey indexes all three. LocalTime turns a running state time into clip time,
 * and Sample evaluates one track there. Length and loop must be set before AddTrack, because the
 * tangents depend on them.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// `v` on the same side of the quaternion sphere as `reference`, so blends take the short way.
ChannelValue Aligned(const ChannelValue& v, const ChannelValue& reference) {
  return glm::dot(v, reference) < 0 ? -v : v;
}

ChannelValue Hermite(const ChannelValue& p0, const ChannelValue& m0, const ChannelValue& p1, const ChannelValue& m1,
                     float span, float u) {
  // Tangents are per second, so they are scaled by span to match u, which runs from 0 to 1 between
  // the keys.
  const float u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * span * m0 + (-2 * u3 + 3 * u2) * p1 + (u3 - u2) * span * m1;
}

} // namespace

void AnimationClip::AddTrack(ClipTrack track, const std::vector<float>& times,
                             const std::vector<ChannelValue>& values) {
  track.firstKey = static_cast<uint32_t>(keyTimes.size());
  track.keyCount = static_cast<uint32_t>(times.size());
  for (size_t k = 0; k < times.size(); ++k) {
    ChannelValue v = values[k];
    if (track.property == AnimatedProperty::Rotation) {
      v = glm::normalize(v);
      if (k > 0) v = Aligned(v, keyValues.back());
    }
    keyTimes.push_back(times[k]);
    keyValues.push_back(v);
  }
  // Runs after the loop above because a tangent needs the key that follows it.
  for (int k = 0; k < static_cast<int>(track.keyCount); ++k) keyTangents.push_back(Tangent(track, k));
  tracks.push_back(std::move(track));
}

// Catmull-Rom: the slope between the neighbours; flat at a track's ends, except that a looping
// track keyed at both ends borrows the neighbour across the seam (both ends share one tangent).
ChannelValue AnimationClip::Tangent(const ClipTrack& track, int k) const {
  const int n = static_cast<int>(track.keyCount);
  if (track.interpolation != Interpolation::Smooth || n < 2) return ChannelValue(0);
  const float* times = keyTimes.data() + track.firstKey;
  const ChannelValue* values = keyValues.data() + track.firstKey;
  int before = k - 1, after = k + 1;
  float span = 0;
  if (k > 0 && k < n - 1) {
    span = times[after] - times[before];
  } else if (loop && n >= 3 && times[0] <= 0 && times[n - 1] >= length) {
    // The first and last key are the same pose, so the seam skips one of them: with keys at 0,
    // 0.5, 1.5 and 2 in a clip of length 2, the slope runs from 1.5 to 0.5 over 0.5 + 0.5 = 1
    // second.
    before = n - 2;
    after = 1;
    span = times[after] + (length - times[before]);
  } else {
    return ChannelValue(0);
  }
  const bool rotation = track.property == AnimatedProperty::Rotation;
  const ChannelValue a = rotation ? Aligned(values[before], values[k]) : values[before];
  const ChannelValue b = rotation ? Aligned(values[after], values[k]) : values[after];
  return span > 0 ? (b - a) / span : ChannelValue(0);
}

float AnimationClip::LocalTime(double stateSeconds) const {
  if (stateSeconds <= 0) return 0;
  if (!loop) return static_cast<float>(std::min<double>(stateSeconds, length));
  // At length 2, a state time of 5 gives 1; without looping it would stay at 2.
  return static_cast<float>(std::fmod(stateSeconds, static_cast<double>(length)));
}

ChannelValue AnimationClip::Sample(const ClipTrack& track, float seconds) const {
  const float* times = keyTimes.data() + track.firstKey;
  const ChannelValue* values = keyValues.data() + track.firstKey;
  const int n = static_cast<int>(track.keyCount);
  if (n == 1 || seconds <= times[0]) return values[0];
  if (seconds >= times[n - 1]) return values[n - 1];
  // The two returns above keep i between 0 and n - 2, so i + 1 is a valid key.
  const int i = static_cast<int>(std::upper_bound(times, times + n, seconds) - times) - 1;
  const float span = times[i + 1] - times[i];
  const float u = span > 0 ? (seconds - times[i]) / span : 1.f;
  const bool rotation = track.property == AnimatedProperty::Rotation;

  if (track.interpolation == Interpolation::Linear)
    return rotation ? FromQuat(glm::slerp(ToQuat(values[i]), ToQuat(values[i + 1]), u))
                    : glm::mix(values[i], values[i + 1], u);

  const ChannelValue* tangents = keyTangents.data() + track.firstKey;
  const ChannelValue v = Hermite(values[i], tangents[i], values[i + 1], tangents[i + 1], span, u);
  return rotation ? glm::normalize(v) : v;
}

} // namespace engine
