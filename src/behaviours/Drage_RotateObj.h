#pragma once
// Drage_RotateObj: turns an object while it is dragged (by the drag's movement) and turns it back
// to where it started once let go (a showcase model).

#include "behaviours/BehaviourTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/PointerHandler.h"

class Drage_RotateObj : public engine::PointerHandler {
public:
  bool isDrag = false;
  DragType dragType = DragType::None;
  DirectionType directionType = DirectionType::None;
  engine::Ref<engine::SceneObject> objectToRotate;
  float rotaTionDivider = 5;
  float rotationMultiPlayer = 5;
  glm::quat startRotation{1, 0, 0, 0};
  engine::PointerEvent eventData;

  int pointerKindsHandled() const override { return engine::kPointerDrag; }
  void OnBeginDrag(const engine::PointerEvent& e) override { eventData = e, isDrag = true; }
  void OnDrag(const engine::PointerEvent& e) override { eventData = e, isDrag = true; }
  void OnEndDrag(const engine::PointerEvent& e) override { eventData = e, isDrag = false; }
  void OnFirstFrame() override;
  void OnFrame() override;

private:
  glm::vec3 Axis() const;
};
