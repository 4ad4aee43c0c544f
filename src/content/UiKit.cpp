/*
 * Builds widgets as scene objects: a canvas root, then children carrying a RectTransform plus a
 * graphic. Box does the placing for Label, Button and FillBar, which add their own component on
 * top and return it, so a caller that needs the object goes through the component. ShadedSprite
 * stands apart and paints a texture on the CPU from a shading function.
 */
#include "content/UiKit.h"

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace content::ui {

namespace {
constexpr glm::vec2 kButtonSize{220, 64};
constexpr glm::vec4 kButtonColor{0.16f, 0.32f, 0.18f, 0.95f};
} // namespace

engine::SceneObject* Canvas(engine::Scene& scene, std::string name, int sortOrder) {
  engine::SceneObject* root = scene.CreateObject(std::move(name));
  root->AddComponent<engine::RectTransform>()->Stretch();
  root->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
  return root;
}

// Unlike Box, this adds an Image even when the colour is transparent, so a caller can fetch and
// recolour it later. The raycast flag is worked out once here and does not follow such a change.
engine::SceneObject* Panel(engine::SceneObject& parent, std::string name, glm::vec4 color) {
  engine::SceneObject* panel = parent.CreateChild(std::move(name));
  panel->AddComponent<engine::RectTransform>()->Stretch();
  auto* image = panel->AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = color.a > 0; // an opaque panel takes the touches behind it
  return panel;
}

engine::SceneObject* Box(engine::SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                         glm::vec2 size, glm::vec4 color) {
  engine::SceneObject* box = parent.CreateChild(std::move(name));
  box->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
  // With zero alpha the box is a bare rectangle without an Image. Label and FillBar rely on that
  // to add their own graphic, while code that fetches the Image afterwards must pass a visible
  // colour.
  if (color.a > 0) box->AddComponent<engine::Image>()->color = color;
  return box;
}

engine::Text* Label(engine::SceneObject& parent, std::string name, std::string text, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, float fontSize) {
  engine::SceneObject* box = Box(parent, std::move(name), anchor, position, size);
  auto* label = box->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

engine::Button* Button(engine::SceneObject& parent, std::string name, std::string caption, glm::vec2 anchor,
                       glm::vec2 position) {
  engine::SceneObject* box = Box(parent, std::move(name), anchor, position, kButtonSize, kButtonColor);
  auto* button = box->AddComponent<engine::Button>();
  // The caption fills the whole button, and because Label turns its raycast target off, presses
  // reach the button beneath.
  Label(*box, "Caption", std::move(caption), {0.5f, 0.5f}, {0, 0}, kButtonSize, 26);
  return button;
}

engine::SpritePtr ShadedSprite(const char* name, int size, const std::function<glm::vec2(float, float)>& shade) {
  auto texture = std::make_shared<engine::SpriteTexture>();
  texture->name = name;
  texture->width = texture->height = size;
  texture->rgba.resize(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres, so the edges are not quite reached: at size 96, column 0 gives
      // -0.99 and column 95 gives 0.99.
      const glm::vec2 v = shade((x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1);
      uint8_t* p = &texture->rgba[(static_cast<size_t>(y) * size + x) * 4];
      // Clamped before the cast, since a value above 1 would not fit in a byte. 0.95 becomes 242.
      p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(255 * std::clamp(v.x, 0.f, 1.f)));
      p[3] = static_cast<uint8_t>(std::lround(255 * std::clamp(v.y, 0.f, 1.f)));
    }
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->texture = std::move(texture);
  sprite->rect = {0, 0, size, size};
  return sprite;
}

engine::Image* FillBar(engine::SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, glm::vec4 color) {
  engine::SceneObject* box = Box(parent, std::move(name), anchor, position, size);
  auto* bar = box->AddComponent<engine::Image>();
  bar->color = color;
  bar->type = engine::ImageType::Filled;
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->raycastTarget = false;
  return bar;
}

} // namespace content::ui
