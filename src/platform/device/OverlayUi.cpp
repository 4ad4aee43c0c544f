/*
 * Builds small pieces of UI as scene objects: a root canvas marked persistent, then rectangles,
 * labels and buttons as children of the parent they are given. A button is made from the other
 * two, a rectangle that also carries the Button component and a label stretched over it as the
 * caption. The helpers return what they made, so the caller can go on to change it.
 */
#include "platform/device/OverlayUi.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace engine {

SceneObject* MakeOverlayCanvas(Engine& engine, std::string name, int sortOrder) {
  SceneObject* root = engine.CreateObject(std::move(name));
  engine.MarkPersistent(root);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortOrder = sortOrder;
  return root;
}

SceneObject* AddOverlayRect(SceneObject* parent, std::string name, glm::vec4 color, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size) {
  SceneObject* o = parent->CreateChild(std::move(name));
  auto* rect = o->AddComponent<RectTransform>();
  // Zero size means fill the parent; anchor and position are then ignored.
  if (size == glm::vec2(0))
    rect->Stretch();
  else
    rect->Place(anchor, position, size);
  o->AddComponent<Image>()->color = color;
  return o;
}

Text* AddOverlayLabel(SceneObject* parent, std::string name, std::string text, float fontSize, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size) {
  SceneObject* o = parent->CreateChild(std::move(name));
  auto* rect = o->AddComponent<RectTransform>();
  if (size == glm::vec2(0))
    rect->Stretch(glm::vec2(8), glm::vec2(8));
  else
    rect->Place(anchor, position, size);
  auto* label = o->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  // Leaves touches to what lies under the label, such as the button it captions.
  label->raycastTarget = false;
  return label;
}

Button* AddOverlayButton(SceneObject* parent, std::string name, std::string caption, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size) {
  SceneObject* o = AddOverlayRect(parent, std::move(name), glm::vec4(0.9f, 0.9f, 0.9f, 1), anchor, position, size);
  auto* button = o->AddComponent<Button>();
  // The font size is half the button's height: 60 high gives 30.
  AddOverlayLabel(o, "Caption", std::move(caption), size.y * 0.5f)->color = glm::vec4(0.1f, 0.1f, 0.1f, 1);
  return button;
}

} // namespace engine
