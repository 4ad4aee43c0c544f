/*
 * Turns the target by the pointer's movement while isDrag is set, and otherwise eases it back to
 * the rotation it had on the first frame.
 */
#include "behaviours/Drage_RotateObj.h"

#include "platform/core/Engine.h"

void Drage_RotateObj::OnFirstFrame() {
  if (objectToRotate) startRotation = objectToRotate->transform.localRotation();
}

// None and All give no axis, so they do not turn.
glm::vec3 Drage_RotateObj::Axis() const {
  switch (directionType) {
  case DirectionType::Up:
    return {0, 1, 0};
  case DirectionType::Down:
    return {0, -1, 0};
  case DirectionType::Left:
    return {-1, 0, 0};
  case DirectionType::Right:
    return {1, 0, 0};
  default:
    return glm::vec3(0);
  }
}

void Drage_RotateObj::OnFrame() {
  engine::SceneObject* target = objectToRotate.Get();
  if (!target) return;
  engine::Transform& t = target->transform;
  const float dt = engine().time().deltaTime;
  if (!isDrag) {
    // Covers a fraction of the remaining turn each frame: with dt 0.02 and a divider of 0.5 that
    // is 4 percent, so the return slows down as it nears the start.
    t.SetLocalRotation(glm::slerp(t.localRotation(), startRotation, dt / rotaTionDivider));
    return;
  }
  // For Right, a multiplier of 10 and dt 0.02 give (0.2, 0, 0); a drag delta of 5 then turns by 1.
  const glm::vec3 turn = Axis() * rotationMultiPlayer * dt;
  switch (dragType) {
  case DragType::LeftRight:
    t.Rotate(turn * eventData.delta.x);
    break;
  case DragType::UpDown:
    t.Rotate(turn * eventData.delta.y);
    break;
  case DragType::Both:
    t.Rotate(turn * eventData.delta.x);
    t.Rotate(turn * -eventData.delta.y);
    break;
  case DragType::None:
    break;
  }
}
