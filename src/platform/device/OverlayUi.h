#pragma once
// Building blocks for the overlays the platform itself puts on screen (toasts, house ads): a
// persistent canvas above the game, and rectangles, labels and buttons inside it.

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace engine {

class Engine;
class SceneObject;

// A full-screen canvas root at `sortOrder` that survives scene loads.
SceneObject* MakeOverlayCanvas(Engine& engine, std::string name, int sortOrder);
// A child rectangle of `color` (stretched over the parent when `size` is zero).
SceneObject* AddOverlayRect(SceneObject* parent, std::string name, glm::vec4 color, glm::vec2 anchor = glm::vec2(0.5f),
                            glm::vec2 position = glm::vec2(0), glm::vec2 size = glm::vec2(0));
// A child label, centred, filling the parent (inset a little) when `size` is zero.
Text* AddOverlayLabel(SceneObject* parent, std::string name, std::string text, float fontSize,
                      glm::vec2 anchor = glm::vec2(0.5f), glm::vec2 position = glm::vec2(0),
                      glm::vec2 size = glm::vec2(0));
// A child button with a caption.
Button* AddOverlayButton(SceneObject* parent, std::string name, std::string caption, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size);

} // namespace engine
