#pragma once
// AnimationClip: keyframed offsets from the rest pose for the parts of a rigid-part model. Each track
// moves one property (position, rotation or scale) of one part, named by its path below the
// animator's object ("" is the object itself). Clips are immutable once loaded and shared.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What a track moves. Position offsets add to the rest position (metres), rotations turn the rest
// rotation in the part's own frame, scales multiply the rest scale; a field offset adds to a vector
// field of a component on the part (AnimatedFields.h).
enum class AnimatedProperty : uint8_t { Position, Rotation, Scale, Field };

// Between two keys: a straight line (slerp for rotations), or a Hermite curve through the
// neighbouring keys (flat at a clip's first and last key unless the track loops).
enum class Interpolation : uint8_t { Linear, Smooth };

// A channel value: xyz for positions and scales, a quaternion (x, y, z, w) for rotations.
using ChannelValue = glm::vec4;

inline ChannelValue RestOffset(AnimatedProperty p) {
  if (p == AnimatedProperty::Rotation) return ChannelValue(0, 0, 0, 1);
  return p == AnimatedProperty::Scale ? ChannelValue(1, 1, 1, 0) : ChannelValue(0);
}
inline glm::quat ToQuat(const ChannelValue& v) { return glm::quat(v.w, v.x, v.y, v.z); }
inline ChannelValue FromQuat(const glm::quat& q) { return ChannelValue(q.x, q.y, q.z, q.w); }

struct ClipTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  std::string field; // the component field a Field track moves
  Interpolation interpolation = Interpolation::Linear;
  uint32_t firstKey = 0; // into the clip's key arrays
  uint32_t keyCount = 0; // at least one
};

struct ClipEvent {
  float time = 0; // seconds into the clip
  std::string name;
};

class AnimationClip {
public:
  std::string name;
  float length = 1; // seconds, above zero
  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<float> keyTimes;           // per track ascending, within [0, length]
  std::vector<ChannelValue> keyValues;   // rotations hemisphere-aligned with their previous key
  std::vector<ChannelValue> keyTangents; // per second, for smooth tracks (zero for linear ones)
  std::vector<ClipEvent> events;         // ascending by time

  // The track's value at `seconds` (already wrapped or clamped into the clip).
  ChannelValue Sample(const ClipTrack& track, float seconds) const;
  // Adds a track from keys in time order (set length and loop first: a smooth looping track
  // takes its end tangents across the seam); rotations are aligned and tangents made here.
  void AddTrack(ClipTrack track, const std::vector<float>& times, const std::vector<ChannelValue>& values);
  // Time within the clip for a state time that counts loops (wrapped when looping, else clamped).
  float LocalTime(double stateSeconds) const;

private:
  ChannelValue Tangent(const ClipTrack& track, int key) const;
};

} // namespace engine
