#pragma once
// AnimatedFields: a component whose vector fields clips may key ("field" tracks), such as the
// camera's animated offsets that the camera rig applies itself. The animator finds the component
// on the track's part by asking each one for the field's name.

#include <glm/glm.hpp>

#include <string_view>

namespace engine {

class AnimatedFields {
public:
  virtual ~AnimatedFields() = default;
  // The field's index for AnimatedField, or -1 when this component has no field of that name.
  virtual int AnimatedFieldIndex(std::string_view name) const = 0;
  virtual glm::vec3& AnimatedField(int index) = 0;
};

} // namespace engine
